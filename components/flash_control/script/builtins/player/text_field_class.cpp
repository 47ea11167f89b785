// TextField: the host's text fields as scripts see them. Every property is
// an accessor on TextField.prototype, declared once in a table with its
// kind: the kind says how an assigned value converts (text, a flag, a
// colour, maxChars' positive integer or null...) before the host keeps it.
// The methods (getTextFormat, setTextFormat, replaceText...) go to the
// host with TextFormat's properties; a field's style sheet is kept here.
#include <cmath>
#include <unordered_map>

#include "../library.hpp"
#include "text_objects.hpp"

namespace tivolda::flash::script {

namespace {

using namespace as;

enum class Kind : std::uint8_t {
  Text,         // any value as text
  Flag,         // as a boolean
  Color,        // 0xRRGGBB of a number
  Int_Or_Null,  // an integer; 0 (and undefined or null) is null
  Text_Or_Null, // text; undefined and null are null
  Variable,     // text; undefined, null and "" are null
  Type,         // "input" or "dynamic", anything else ignored
  Auto_Size,    // true: left, false: none, or a name
  Number,       // a number (scroll positions)
  Read_Only,
  Style_Sheet,  // an object, kept here; anything else is undefined
};

struct Field {
  std::u16string_view name;
  Kind kind;
};

constexpr Field kFields[] = {
    {u"text", Kind::Text},
    {u"html", Kind::Flag},
    {u"htmlText", Kind::Text},
    {u"condenseWhite", Kind::Flag},
    {u"maxChars", Kind::Int_Or_Null},
    {u"multiline", Kind::Flag},
    {u"restrict", Kind::Text_Or_Null},
    {u"selectable", Kind::Flag},
    {u"type", Kind::Type},
    {u"variable", Kind::Variable},
    {u"background", Kind::Flag},
    {u"backgroundColor", Kind::Color},
    {u"border", Kind::Flag},
    {u"borderColor", Kind::Color},
    {u"mouseWheelEnabled", Kind::Flag},
    {u"autoSize", Kind::Auto_Size},
    {u"password", Kind::Flag},
    {u"wordWrap", Kind::Flag},
    {u"embedFonts", Kind::Flag},
    {u"styleSheet", Kind::Style_Sheet},
    {u"textColor", Kind::Color},
    {u"scroll", Kind::Number},
    {u"hscroll", Kind::Number},
    {u"maxscroll", Kind::Read_Only},
    {u"maxhscroll", Kind::Read_Only},
    {u"bottomScroll", Kind::Read_Only},
    {u"length", Kind::Read_Only},
    {u"textWidth", Kind::Read_Only},
    {u"textHeight", Kind::Read_Only},
};
constexpr std::size_t kFieldCount = sizeof kFields / sizeof kFields[0];

// The style sheets fields were given, by field.
struct Style_Sheets : Vm_Service {
  std::unordered_map<Clip_Id, Value> of;
  void Trace(Tracer& t) const override {
    for (const auto& [id, v] : of) t.Visit(v);
  }
};

// The text field `this` is, or 0.
Clip_Id Field_Of(Vm& vm, const Call& call) {
  const Clip_Id id = vm.Clip_Of(call.this_value);
  return id && vm.host().Kind(id) == Clip_Kind::Text_Field ? id : 0;
}

Value From_Host(const Host_Value& hv) {
  if (const auto* b = std::get_if<bool>(&hv)) return Value::Boolean(*b);
  if (const auto* d = std::get_if<double>(&hv)) return Num(*d);
  if (const auto* s = std::get_if<std::u16string>(&hv)) return Value::String(*s);
  return Value::Null();
}

Value Get_Field(Vm& vm, Call& call) {
  const auto i = static_cast<std::size_t>(Native_Id(call));
  const Clip_Id id = Field_Of(vm, call);
  if (!id || i >= kFieldCount) return {};
  if (kFields[i].kind == Kind::Style_Sheet) {
    auto& sheets = vm.Service<Style_Sheets>().of;
    const auto it = sheets.find(id);
    return it == sheets.end() ? Value{} : it->second;
  }
  const auto hv = vm.host().Text_Field_Get(id, kFields[i].name);
  return hv ? From_Host(*hv) : Value{};
}

// The value the host keeps for an assignment into `out`; false when it is ignored.
bool Converted(Vm& vm, Kind kind, const Value& v, Host_Value& out) {
  switch (kind) {
    case Kind::Text: out = vm.To_String(v); return true;
    case Kind::Flag: out = vm.To_Boolean(v); return true;
    case Kind::Color: out = static_cast<double>(To_Uint32(vm.To_Number(v)) & 0xFFFFFF); return true;
    case Kind::Int_Or_Null:
      if (v.is_nullish()) out = std::monostate{};
      else out = static_cast<double>(To_Int32(vm.To_Number(v)));
      return true;
    case Kind::Text_Or_Null:
      if (v.is_nullish()) out = std::monostate{};
      else out = vm.To_String(v);
      return true;
    case Kind::Variable:
      if (v.is_nullish()) out = std::u16string();
      else out = vm.To_String(v);
      return true;
    case Kind::Type: out = vm.To_String(v); return true;
    case Kind::Auto_Size:
      if (v.is_boolean()) out = v.boolean();
      else out = Fold_Case(vm.To_String(v));
      return true;
    case Kind::Number: out = vm.To_Number(v); return true;
    case Kind::Read_Only:
    case Kind::Style_Sheet: break;
  }
  return false;
}

Value Set_Field(Vm& vm, Call& call) {
  const auto i = static_cast<std::size_t>(Native_Id(call));
  const Clip_Id id = Field_Of(vm, call);
  if (!id || i >= kFieldCount) return {};
  const Value& v = call.arg(0);
  if (kFields[i].kind == Kind::Style_Sheet) {
    auto& sheets = vm.Service<Style_Sheets>().of;
    if (v.is_object()) sheets[id] = v;
    else sheets.erase(id);
    return {};
  }
  Host_Value hv;
  if (Converted(vm, kFields[i].kind, v, hv)) vm.host().Text_Field_Set(id, kFields[i].name, hv);
  return {};
}

std::int32_t Index_Arg(Vm& vm, const Call& call, std::size_t i) {
  const double d = vm.To_Number(call.arg(i));
  return std::isfinite(d) ? static_cast<std::int32_t>(std::clamp(d, -1.0, 2.0e9)) : -1;
}

// getTextFormat([begin[, end]]): the whole text, one character, or a range.
Value Get_Text_Format(Vm& vm, Call& call) {
  const Clip_Id id = Field_Of(vm, call);
  if (!id) return {};
  std::int32_t begin = 0, end = -1;
  if (call.count() >= 1) {
    begin = Index_Arg(vm, call, 0);
    end = begin + 1;
  }
  if (call.count() >= 2) {
    end = Index_Arg(vm, call, 1);
    begin = std::max(0, begin);  // a range starts at the text's start at the earliest
  }
  // A range outside the text, or empty, has every property null.
  const auto length = vm.host().Text_Field_Get(id, u"length");
  const double size = length && std::holds_alternative<double>(*length) ? std::get<double>(*length) : 0;
  if (call.count() >= 1 && (begin < 0 || end <= begin || begin >= size)) return New_Text_Format(vm, {});
  const auto f = vm.host().Text_Format_Of(id, begin, end);
  return f ? New_Text_Format(vm, *f) : Value{};
}

// setTextFormat([begin[, end],] format).
Value Set_Text_Format(Vm& vm, Call& call) {
  const Clip_Id id = Field_Of(vm, call);
  if (!id || call.count() == 0) return {};
  const auto format = Host_Format_Of(vm, call.arg(call.count() - 1));
  if (!format) return {};
  std::int32_t begin = 0, end = -1;
  if (call.count() >= 2) {
    begin = Index_Arg(vm, call, 0);
    // One index before the text changes nothing; a range starts at the text's start at the earliest.
    if (begin < 0 && call.count() == 2) return {};
    begin = std::max(0, begin);
    end = begin + 1;
  }
  if (call.count() >= 3) end = std::max(begin, Index_Arg(vm, call, 1));
  vm.host().Set_Text_Format(id, begin, end, *format);
  return {};
}

Value Get_New_Text_Format(Vm& vm, Call& call) {
  const Clip_Id id = Field_Of(vm, call);
  const auto f = id ? vm.host().Text_Format_Of(id, -1, -1) : std::nullopt;
  return f ? New_Text_Format(vm, *f) : Value{};
}

Value Set_New_Text_Format(Vm& vm, Call& call) {
  const Clip_Id id = Field_Of(vm, call);
  const auto format = id ? Host_Format_Of(vm, call.arg(0)) : std::nullopt;
  if (format) vm.host().Set_Text_Format(id, -1, -1, *format);
  return {};
}

Value Replace_Text(Vm& vm, Call& call) {
  const Clip_Id id = Field_Of(vm, call);
  if (!id || call.count() < 3) return {};
  const std::int32_t begin = Index_Arg(vm, call, 0), end = Index_Arg(vm, call, 1);
  if (begin < 0 || end < begin) return {};
  vm.host().Replace_Text(id, begin, end, vm.To_String(call.arg(2)));
  return {};
}

// replaceSel(text): the focused field's selection replaced.
Value Replace_Sel(Vm& vm, Call& call) {
  const Clip_Id id = Field_Of(vm, call);
  if (!id || call.count() < 1 || vm.host().Focus() != id) return {};
  const auto sel = vm.host().Selection();
  const Text text = vm.To_String(call.arg(0));
  vm.host().Replace_Text(id, std::max(0, sel.begin), std::max(0, sel.end), text);
  const std::int32_t caret = std::max(0, sel.begin) + static_cast<std::int32_t>(text.size());
  vm.host().Set_Selection(caret, caret);
  return {};
}

Value Remove_Text_Field(Vm& vm, Call& call) {
  if (const Clip_Id id = Field_Of(vm, call)) vm.host().Remove(id);
  return {};
}

Value Get_Depth(Vm& vm, Call& call) {
  const Clip_Id id = Field_Of(vm, call);
  return id ? Num(vm.host().Depth(id)) : Value{};
}

// TextField.getFontList(): the device fonts a field may name.
Value Get_Font_List(Vm& vm, Call&) {
  return Value::Of(vm.New_Array({Str(u"_sans"), Str(u"_serif"), Str(u"_typewriter"), Str(u"Arial"),
                                 Str(u"Times New Roman"), Str(u"Courier New")}));
}

// The properties go on the prototype when the first field is made (or a
// TextField constructed), as in Adobe's player.
void Install_Properties(Vm& vm, Object* proto) {
  if (!proto || proto->Find(u"text")) return;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    Object* getter = vm.New_Function(Get_Field, static_cast<int>(i));
    Object* setter = kFields[i].kind == Kind::Read_Only ? nullptr : vm.New_Function(Set_Field, static_cast<int>(i));
    Property& p = proto->Put(kFields[i].name, Value{}, Dont_Enum | Dont_Delete);
    p.accessor = true;
    p.getter = getter;
    p.setter = setter;
  }
}

Value Ctor(Vm& vm, Call& call) {
  const Value proto = vm.Get(Value::Of(call.callee), u"prototype");
  Install_Properties(vm, proto.is_object() ? proto.object() : nullptr);
  return {};
}

}  // namespace

void Install_Text_Field_Class(Vm& vm) {
  Object* proto = vm.realm().textfield_proto;
  Object* ctor = Make_Class(vm, Ctor, proto, u"TextField");
  vm.realm().text_field_made = Install_Properties;
  Install(vm, proto,
          {{u"getTextFormat", Get_Text_Format},
           {u"setTextFormat", Set_Text_Format},
           {u"getNewTextFormat", Get_New_Text_Format},
           {u"setNewTextFormat", Set_New_Text_Format},
           {u"replaceText", Replace_Text},
           {u"replaceSel", Replace_Sel},
           {u"removeTextField", Remove_Text_Field},
           {u"getDepth", Get_Depth}});
  Install(vm, ctor, {{u"getFontList", Get_Font_List}});
}

}  // namespace tivolda::flash::script
