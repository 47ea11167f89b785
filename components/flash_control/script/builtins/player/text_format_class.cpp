// TextFormat: the character and paragraph format of text fields, as data.
// One table declares every field with its kind; a kind says how an
// assigned value is kept (null for undefined and null, integers as Adobe's
// player converts them, alignments by name...). The accessors go on
// TextFormat.prototype when the first format is made, as in Adobe's player.
#include <cmath>
#include <limits>

#include "../library.hpp"
#include "text_objects.hpp"

namespace tivolda::flash::script {

namespace {

using namespace as;

// Size: any integer. Indent (indent, blockIndent, leading): any from version 8, not negative before.
// Margin: never negative.
enum class Kind : std::uint8_t { Text, Size, Indent, Margin, Color, Flag, Number, Align, Display, Tab_Stops };

struct Field {
  std::u16string_view name;
  Kind kind;
  std::uint16_t flags = 0;
};

// In the constructor's order first.
constexpr Field kFields[] = {
    {u"font", Kind::Text},         {u"size", Kind::Size},         {u"color", Kind::Color},
    {u"bold", Kind::Flag},         {u"italic", Kind::Flag},       {u"underline", Kind::Flag},
    {u"url", Kind::Text},          {u"target", Kind::Text},       {u"align", Kind::Align},
    {u"leftMargin", Kind::Margin}, {u"rightMargin", Kind::Margin}, {u"indent", Kind::Indent},
    {u"leading", Kind::Indent},    {u"blockIndent", Kind::Indent},   {u"bullet", Kind::Flag},
    {u"display", Kind::Display},   {u"kerning", Kind::Flag, Only_From_8}, {u"letterSpacing", Kind::Number, Only_From_8},
    {u"tabStops", Kind::Tab_Stops},
};
constexpr std::size_t kFieldCount = sizeof kFields / sizeof kFields[0];
constexpr std::size_t kConstructorArgs = 13;

struct Format_Data : Native_Data {
  Value values[kFieldCount];
  void Trace(Tracer& t) const override {
    for (const Value& v : values) t.Visit(v);
  }
};

// A number as Adobe's player makes an integer of it: from version 8 out of
// range (NaN, infinities) gives the lowest; before, as ToInt32 (0 for those).
double Player_Int(Vm& vm, double d) {
  if (vm.version() < 8) return To_Int32(d);
  if (!std::isfinite(d) || d >= 2147483648.0 || d <= -2147483649.0) return -2147483648.0;
  return std::trunc(d);
}

Value Tab_Stops(Vm& vm, const Value& v) {
  if (!v.is_object() && !(v.is_string() && !v.string().empty())) return Value::Null();
  const double n = vm.To_Number(vm.Get(v, u"length"));
  const std::uint32_t count = std::isfinite(n) && n > 0 ? static_cast<std::uint32_t>(std::min(n, 4096.0)) : 0;
  std::vector<Value> items;
  for (std::uint32_t i = 0; i < count; ++i)
    items.push_back(Num(Player_Int(vm, vm.To_Number(vm.Get(v, Number_To_String(i))))));
  return Value::Of(vm.New_Array(items));
}

template <std::size_t N>
std::vector<Text_View> Names(const Text_View (&names)[N]) {
  return {names, names + N};
}

// What a setter reads from an assigned object: Adobe's player calls its
// valueOf twice and its toString once (twice for display) whatever the
// field, then keeps the reading its kind wants.
struct Reading {
  Value first, second, text;
  bool first_was_object = false;
};

Value Primitive_Or_Nan(const Value& v) { return v.is_object() ? Num(std::numeric_limits<double>::quiet_NaN()) : v; }

Reading Read(Vm& vm, Kind kind, const Value& v) {
  if (!v.is_object()) return {v, v, v};
  if (v.object()->kind() == Object::Kind::Clip)
    return {Num(std::nan("")), Num(std::nan("")), Value::String(vm.To_String(v)), true};
  Reading r;
  const Value first = vm.Call_Method(v, u"valueOf", {});
  r.first_was_object = first.is_object() || first.is_undefined();
  r.first = Primitive_Or_Nan(first);
  r.second = Primitive_Or_Nan(vm.Call_Method(v, u"valueOf", {}));
  r.text = vm.Call_Method(v, u"toString", {});
  if (kind == Kind::Display) r.text = vm.Call_Method(v, u"toString", {});
  // A toString that gives no text: the object's default name, not asked again.
  if (!r.text.is_string()) r.text = Value::String(Text(u"[type Object]"));
  return r;
}

// The value kept for a field; nothing when the assignment is ignored.
std::optional<Value> Kept(Vm& vm, Kind kind, const Value& v) {
  if (v.is_nullish() && kind != Kind::Align && kind != Kind::Display) return Value::Null();
  if (v.is_nullish()) return std::nullopt;
  const Reading r = Read(vm, kind, v);
  // Numbers come from the second valueOf from version 8, the first before.
  const double number = vm.To_Number(vm.version() >= 8 ? r.second : r.first);
  switch (kind) {
    case Kind::Text: return Value::String(vm.To_String(r.text));
    case Kind::Size: return Num(Player_Int(vm, number));
    case Kind::Indent:
      if (vm.version() >= 8) return Num(Player_Int(vm, number));
      return Num(std::max(0.0, Player_Int(vm, number)));
    case Kind::Margin:
      if (vm.version() >= 8) return Num(Player_Int(vm, std::fmax(number, 0)));
      return Num(std::max(0.0, Player_Int(vm, number)));
    case Kind::Color: return Num(static_cast<double>(To_Uint32(vm.To_Number(r.first))));
    case Kind::Flag: return Value::Boolean(vm.To_Boolean(v));
    case Kind::Number: return Num(number);
    case Kind::Tab_Stops:
      // An object whose valueOf gives a primitive is no list.
      if (v.is_object() && !r.first_was_object) return Value::Null();
      return Tab_Stops(vm, v);
    case Kind::Align:
    case Kind::Display: {
      static constexpr Text_View kAligns[] = {u"left", u"center", u"right", u"justify"};
      static constexpr Text_View kDisplays[] = {u"block", u"inline", u"none"};
      const Text s = Fold_Case(vm.To_String(r.text));
      for (Text_View n : kind == Kind::Align ? Names(kAligns) : Names(kDisplays))
        if (s == n) return Value::String(Text(n));
      // An unknown alignment changes nothing; an unknown display is a block.
      if (kind == Kind::Display) return Value::String(Text(u"block"));
      return std::nullopt;
    }
  }
  return std::nullopt;
}

Value Get_Field(Vm&, Call& call) {
  const Format_Data* d = This_Native<Format_Data>(call);
  const auto i = static_cast<std::size_t>(Native_Id(call));
  return d && i < kFieldCount ? d->values[i] : Value{};
}

Value Set_Field(Vm& vm, Call& call) {
  Format_Data* d = This_Native<Format_Data>(call);
  const auto i = static_cast<std::size_t>(Native_Id(call));
  if (!d || i >= kFieldCount) return {};
  if (auto v = Kept(vm, kFields[i].kind, call.arg(0))) d->values[i] = *v;
  return {};
}

void Install_Fields(Vm& vm, Object* proto) {
  if (!proto || proto->Find(u"font")) return;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (!Visible_In(kFields[i].flags, vm.version())) continue;  // fields of later players are not made
    Object* getter = vm.New_Function(Get_Field, static_cast<int>(i));
    Object* setter = vm.New_Function(Set_Field, static_cast<int>(i));
    Property& p = proto->Put(kFields[i].name, Value{}, kFields[i].flags);
    p.accessor = true;
    p.getter = getter;
    p.setter = setter;
  }
}

// getTextExtent(text[, width]): the host lays the text out; without one, nothing is measured.
Value Get_Text_Extent(Vm& vm, Call&) {
  Object* o = vm.New_Object();
  for (const char16_t* n : {u"width", u"height", u"ascent", u"descent", u"textFieldWidth", u"textFieldHeight"})
    o->Put(n, Num(0));
  return Value::Of(o);
}

Value Ctor(Vm& vm, Call& call) {
  // Even a call as a function makes the fields on the prototype.
  const Value proto = vm.Get(Value::Of(call.callee), u"prototype");
  Install_Fields(vm, proto.is_object() ? proto.object() : nullptr);
  Object* o = call.this_object();
  if (!o || o->kind() == Object::Kind::Clip) return {};
  auto d = std::make_unique<Format_Data>();
  for (std::size_t i = 0; i < kFieldCount; ++i)
    d->values[i] = kFields[i].kind == Kind::Display ? Value::String(Text(u"block")) : Value::Null();
  for (std::size_t i = 0; i < kConstructorArgs && i < call.count(); ++i)
    if (auto v = Kept(vm, kFields[i].kind, call.arg(i))) d->values[i] = *v;
  o->set_native(std::move(d));
  // A bare native: no links of its own, as Adobe's player gives it.
  Object* extent = vm.New_Function(Get_Text_Extent);
  extent->Remove(u"__proto__");
  extent->Remove(u"constructor");
  o->Put(u"getTextExtent", Value::Of(extent), 0);
  return {};
}

}  // namespace

std::optional<Script_Host::Host_Format> Host_Format_Of(Vm& vm, const Value& text_format) {
  const Format_Data* d = Native_Of<Format_Data>(text_format);
  if (!d) return std::nullopt;
  Script_Host::Host_Format out;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const Value& v = d->values[i];
    if (v.is_nullish() || kFields[i].kind == Kind::Display) continue;
    Host_Value hv;
    if (kFields[i].kind == Kind::Tab_Stops) {
      Text list;
      const double n = vm.To_Number(vm.Get(v, u"length"));
      for (std::uint32_t k = 0; std::isfinite(n) && k < n && k < 4096; ++k)
        list += (k ? u"," : u"") + vm.To_String(vm.Get(v, Number_To_String(k)));
      hv = list;
    } else if (v.is_boolean()) {
      hv = v.boolean();
    } else if (v.is_number()) {
      hv = v.number();
    } else {
      hv = vm.To_String(v);
    }
    out.emplace_back(std::u16string(kFields[i].name), std::move(hv));
  }
  return out;
}

Value New_Text_Format(Vm& vm, const Script_Host::Host_Format& format) {
  const Value made = Construct_Named(vm, vm.realm().global, u"TextFormat", {});
  Format_Data* d = Native_Of<Format_Data>(made);
  if (!d) return made;
  for (const auto& [name, hv] : format) {
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      if (kFields[i].name != name || !Visible_In(kFields[i].flags, vm.version())) continue;
      Value& v = d->values[i];
      if (const auto* b = std::get_if<bool>(&hv)) v = Value::Boolean(*b);
      else if (const auto* n = std::get_if<double>(&hv)) v = Num(*n);
      else if (const auto* s = std::get_if<std::u16string>(&hv)) v = Value::String(*s);
      if (kFields[i].kind != Kind::Tab_Stops || !v.is_string()) continue;
      std::vector<Value> stops;
      const Text list = v.string();
      std::size_t at = 0;
      while (at < list.size()) {
        std::size_t comma = list.find(u',', at);
        if (comma == Text::npos) comma = list.size();
        stops.push_back(Num(String_To_Number(Text_View(list).substr(at, comma - at), 8)));
        at = comma + 1;
      }
      v = Value::Of(vm.New_Array(stops));
    }
  }
  return made;
}

void Install_Text_Format_Class(Vm& vm) { Library_Class(vm, vm.realm().global, u"TextFormat", Ctor, nullptr); }

}  // namespace tivolda::flash::script
