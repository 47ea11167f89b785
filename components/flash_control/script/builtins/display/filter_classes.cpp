// flash.filters: BitmapFilter and its natives (DropShadowFilter,
// BlurFilter, GlowFilter, BevelFilter, GradientGlowFilter,
// GradientBevelFilter, ConvolutionFilter, ColorMatrixFilter,
// DisplacementMapFilter). One table declares each class's fields in
// constructor order with their kind and default; a kind says how a value
// is kept (clamped, rounded, copied). As in Adobe's player the natives
// work in version 8 movies only: before, the objects carry no filter.
#include <cmath>

#include "../library.hpp"
#include "display_objects.hpp"

namespace tivolda::flash::script {

namespace {

using namespace as;

enum class Field_Kind : std::uint8_t {
  Blur,        // 0..255, fractions kept
  Quality,     // integer 0..15
  Strength,    // 0..255
  Alpha,       // 0..1
  Number,      // any number (angle in degrees, distance, bias, divisor, scales)
  Color,       // 0xRRGGBB
  Flag,        // boolean
  Bevel_Type,  // "inner", "outer" or "full"
  Colors,      // array of 0xRRGGBB
  Alphas,      // array of 0..1
  Ratios,      // array of 0..255
  Matrix_Side, // integer 0..15
  Numbers,     // array of numbers (convolution matrix)
  Matrix_20,   // 20 numbers (colour matrix)
  Object,      // kept as given (displacement map's bitmap and point)
  Component,   // integer (a colour channel bit)
  Map_Mode,    // "wrap", "clamp", "ignore" or "color"
};

struct Field_Layout {
  std::u16string_view name;
  Field_Kind kind;
  double number = 0;             // default of numbers, colours and flags
  std::u16string_view text = {};  // default of texts
};

struct Filter_Layout {
  std::u16string_view name;
  Filter::Kind kind;
  std::vector<Field_Layout> fields;  // in constructor order
};

const std::vector<Filter_Layout>& Layouts() {
  using K = Field_Kind;
  static const std::vector<Filter_Layout> layouts = {
      {u"DropShadowFilter", Filter::Kind::Drop_Shadow,
       {{u"distance", K::Number, 4}, {u"angle", K::Number, 45}, {u"color", K::Color, 0}, {u"alpha", K::Alpha, 1},
        {u"blurX", K::Blur, 4}, {u"blurY", K::Blur, 4}, {u"strength", K::Strength, 1}, {u"quality", K::Quality, 1},
        {u"inner", K::Flag, 0}, {u"knockout", K::Flag, 0}, {u"hideObject", K::Flag, 0}}},
      {u"BlurFilter", Filter::Kind::Blur, {{u"blurX", K::Blur, 4}, {u"blurY", K::Blur, 4}, {u"quality", K::Quality, 1}}},
      {u"GlowFilter", Filter::Kind::Glow,
       {{u"color", K::Color, 0xFF0000}, {u"alpha", K::Alpha, 1}, {u"blurX", K::Blur, 6}, {u"blurY", K::Blur, 6},
        {u"strength", K::Strength, 2}, {u"quality", K::Quality, 1}, {u"inner", K::Flag, 0}, {u"knockout", K::Flag, 0}}},
      {u"BevelFilter", Filter::Kind::Bevel,
       {{u"distance", K::Number, 4}, {u"angle", K::Number, 45}, {u"highlightColor", K::Color, 0xFFFFFF},
        {u"highlightAlpha", K::Alpha, 1}, {u"shadowColor", K::Color, 0}, {u"shadowAlpha", K::Alpha, 1},
        {u"blurX", K::Blur, 4}, {u"blurY", K::Blur, 4}, {u"strength", K::Strength, 1}, {u"quality", K::Quality, 1},
        {u"type", K::Bevel_Type, 0, u"inner"}, {u"knockout", K::Flag, 0}}},
      {u"GradientGlowFilter", Filter::Kind::Gradient_Glow,
       {{u"distance", K::Number, 4}, {u"angle", K::Number, 45}, {u"colors", K::Colors}, {u"alphas", K::Alphas},
        {u"ratios", K::Ratios}, {u"blurX", K::Blur, 4}, {u"blurY", K::Blur, 4}, {u"strength", K::Strength, 1},
        {u"quality", K::Quality, 1}, {u"type", K::Bevel_Type, 0, u"inner"}, {u"knockout", K::Flag, 0}}},
      {u"GradientBevelFilter", Filter::Kind::Gradient_Bevel,
       {{u"distance", K::Number, 4}, {u"angle", K::Number, 45}, {u"colors", K::Colors}, {u"alphas", K::Alphas},
        {u"ratios", K::Ratios}, {u"blurX", K::Blur, 4}, {u"blurY", K::Blur, 4}, {u"strength", K::Strength, 1},
        {u"quality", K::Quality, 1}, {u"type", K::Bevel_Type, 0, u"inner"}, {u"knockout", K::Flag, 0}}},
      {u"ConvolutionFilter", Filter::Kind::Convolution,
       {{u"matrixX", K::Matrix_Side, 0}, {u"matrixY", K::Matrix_Side, 0}, {u"matrix", K::Numbers},
        {u"divisor", K::Number, 1}, {u"bias", K::Number, 0}, {u"preserveAlpha", K::Flag, 1}, {u"clamp", K::Flag, 1},
        {u"color", K::Color, 0}, {u"alpha", K::Alpha, 0}}},
      {u"ColorMatrixFilter", Filter::Kind::Color_Matrix, {{u"matrix", K::Matrix_20}}},
      // Not drawn: the display does not displace pixels; the object keeps its fields.
      {u"DisplacementMapFilter", Filter::Kind::Blur,
       {{u"mapBitmap", K::Object}, {u"mapPoint", K::Object}, {u"componentX", K::Component, 0},
        {u"componentY", K::Component, 0}, {u"scaleX", K::Number, 0}, {u"scaleY", K::Number, 0},
        {u"mode", K::Map_Mode, 0, u"wrap"}, {u"color", K::Color, 0}, {u"alpha", K::Alpha, 0}}},
  };
  return layouts;
}

struct Filter_Data : Native_Data {
  const Filter_Layout* layout = nullptr;
  std::vector<Value> values;  // per field; arrays as std::vector<double> below
  std::vector<std::vector<double>> lists;
  void Trace(Tracer& t) const override {
    for (const Value& v : values) t.Visit(v);
  }
};

bool Is_List(Field_Kind k) {
  return k == Field_Kind::Colors || k == Field_Kind::Alphas || k == Field_Kind::Ratios || k == Field_Kind::Numbers ||
         k == Field_Kind::Matrix_20;
}

double Clamp(double v, double lo, double hi) { return std::isnan(v) ? v : std::min(std::max(v, lo), hi); }
double Clamp_Int(double v, double lo, double hi) { return std::min(std::max(static_cast<double>(To_Int32(v)), lo), hi); }

std::vector<double> List_Of(Vm& vm, const Value& v, Field_Kind kind) {
  std::vector<double> out;
  if (v.is_object() && v.object()->kind() == Object::Kind::Array) {
    Object* a = v.object();
    const std::uint32_t n = std::min<std::uint32_t>(a->length, 4096);
    for (std::uint32_t i = 0; i < n; ++i) {
      double d = vm.To_Number(vm.Get(a, Number_To_String(i)));
      switch (kind) {
        case Field_Kind::Colors: d = static_cast<double>(To_Uint32(d) & 0xFFFFFF); break;
        case Field_Kind::Alphas: d = std::isnan(d) ? 0 : Clamp(d, 0, 1); break;
        case Field_Kind::Ratios: d = std::isnan(d) ? 0 : Clamp(d, 0, 255); break;
        default: if (std::isnan(d)) d = 0; break;
      }
      out.push_back(d);
    }
  }
  if (kind == Field_Kind::Matrix_20) out.resize(20, 0);
  return out;
}

std::vector<double> Default_List(Field_Kind kind) {
  if (kind != Field_Kind::Matrix_20) return {};
  std::vector<double> m(20, 0);
  m[0] = m[6] = m[12] = m[18] = 1;
  return m;
}

// Stores a field's new value as its kind keeps it.
void Store(Vm& vm, Filter_Data& d, std::size_t i, const Value& v) {
  const Field_Layout& f = d.layout->fields[i];
  switch (f.kind) {
    case Field_Kind::Blur: d.values[i] = Num(Clamp(vm.To_Number(v), 0, 255)); break;
    case Field_Kind::Strength: d.values[i] = Num(Clamp(vm.To_Number(v), 0, 255)); break;
    case Field_Kind::Alpha: d.values[i] = Num(Clamp(vm.To_Number(v), 0, 1)); break;
    case Field_Kind::Quality:
    case Field_Kind::Matrix_Side: d.values[i] = Num(Clamp_Int(vm.To_Number(v), 0, 15)); break;
    case Field_Kind::Component: d.values[i] = Num(To_Int32(vm.To_Number(v))); break;
    case Field_Kind::Number: d.values[i] = Num(vm.To_Number(v)); break;
    case Field_Kind::Color: d.values[i] = Num(static_cast<double>(To_Uint32(vm.To_Number(v)) & 0xFFFFFF)); break;
    case Field_Kind::Flag: d.values[i] = Value::Boolean(vm.To_Boolean(v)); break;
    case Field_Kind::Bevel_Type:
    case Field_Kind::Map_Mode: {
      static const std::vector<Text_View> kBevels = {u"inner", u"outer", u"full"};
      static const std::vector<Text_View> kModes = {u"wrap", u"clamp", u"ignore", u"color"};
      const Text s = vm.To_String(v);
      const bool bevel = f.kind == Field_Kind::Bevel_Type;
      Text kept = bevel ? Text(u"full") : Text(u"wrap");
      for (Text_View n : bevel ? kBevels : kModes)
        if (s == n) kept = Text(n);
      d.values[i] = Value::String(kept);
      break;
    }
    case Field_Kind::Object: d.values[i] = v; break;
    default: d.lists[i] = List_Of(vm, v, f.kind); break;
  }
}

const Filter_Layout* Layout_Of(const Call& call) {
  const int id = Native_Id(call);
  const auto& layouts = Layouts();
  return id >= 1 && static_cast<std::size_t>(id) <= layouts.size() ? &layouts[static_cast<std::size_t>(id) - 1] : nullptr;
}

Value Filter_Ctor(Vm& vm, Call& call) {
  Object* o = call.this_object();
  const Filter_Layout* layout = Layout_Of(call);
  if (!o || !layout || vm.version() < 8) return {};
  // Called again on a filter (apply): only the arguments given change it.
  Filter_Data* d = Native_Of<Filter_Data>(o);
  if (!d || d->layout != layout) {
    auto made = std::make_unique<Filter_Data>();
    d = made.get();
    d->layout = layout;
    d->values.resize(layout->fields.size());
    d->lists.resize(layout->fields.size());
    for (std::size_t i = 0; i < layout->fields.size(); ++i) {
      const Field_Layout& f = layout->fields[i];
      if (f.kind == Field_Kind::Flag) d->values[i] = Value::Boolean(f.number != 0);
      else if (!f.text.empty()) d->values[i] = Value::String(Text(f.text));
      else if (f.kind == Field_Kind::Object) d->values[i] = Value::Null();
      else if (Is_List(f.kind)) d->lists[i] = Default_List(f.kind);
      else d->values[i] = Num(f.number);
    }
    o->set_native(std::move(made));
  }
  for (std::size_t i = 0; i < layout->fields.size() && i < call.count(); ++i) Store(vm, *d, i, call.arg(i));
  return {};
}

// `new`: the instance's __constructor__ is not hidden, as with Adobe's natives.
Value Filter_Construct(Vm& vm, Call& call) {
  const Value proto = vm.Get(Value::Of(call.callee), u"prototype");
  Object* o = vm.New_Object(proto.is_object() ? proto.object() : vm.realm().object_proto);
  o->Put(u"__constructor__", Value::Of(call.callee), 0);
  if (vm.version() < 7) o->Put(u"constructor", Value::Of(call.callee), Dont_Enum);
  call.this_value = Value::Of(o);
  Filter_Ctor(vm, call);
  return Value::Of(o);
}

// Field accessors: one native per field, its index in the id (class * 64 + field).
Filter_Data* Data_For(const Call& call, std::size_t& field) {
  Filter_Data* d = This_Native<Filter_Data>(call);
  const int id = Native_Id(call);
  field = static_cast<std::size_t>(id % 64);
  if (!d || d->layout != &Layouts()[static_cast<std::size_t>(id / 64)] || field >= d->values.size()) return nullptr;
  return d;
}

Value Get_Field(Vm& vm, Call& call) {
  std::size_t i = 0;
  Filter_Data* d = Data_For(call, i);
  if (!d) return {};
  if (Is_List(d->layout->fields[i].kind)) {
    std::vector<Value> items;
    for (double x : d->lists[i]) items.push_back(Num(x));
    return Value::Of(vm.New_Array(items));
  }
  return d->values[i];
}

Value Set_Field(Vm& vm, Call& call) {
  std::size_t i = 0;
  if (Filter_Data* d = Data_For(call, i)) Store(vm, *d, i, call.arg(0));
  return {};
}

Value Clone(Vm& vm, Call& call) {
  const Filter_Data* d = This_Native<Filter_Data>(call);
  if (!d) return {};
  Object* filters = Flash_Package(vm, u"filters");
  const Value made = Construct_Named(vm, filters, d->layout->name, {});
  if (Filter_Data* copy = Native_Of<Filter_Data>(made)) {
    copy->values = d->values;
    copy->lists = d->lists;
  }
  return made;
}

Value Base_Ctor(Vm&, Call&) { return {}; }

Rgba Rgb_Of(const Value& v, double alpha) {
  const std::uint32_t c = v.is_number() ? static_cast<std::uint32_t>(v.number()) : 0;
  const double a = std::isnan(alpha) ? 0 : alpha;
  return {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c),
          static_cast<std::uint8_t>(std::lround(Clamp(a, 0, 1) * 255))};
}

}  // namespace

std::optional<Filter> Filter_Of(const Value& v) {
  const Filter_Data* d = Native_Of<Filter_Data>(v);
  if (!d || d->layout->name == u"DisplacementMapFilter") return std::nullopt;
  const auto& fields = d->layout->fields;
  const auto index = [&](Text_View name) -> std::size_t {
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i].name == name) return i;
    return fields.size();
  };
  const auto num = [&](Text_View name, double fallback) {
    const std::size_t i = index(name);
    if (i >= fields.size() || !d->values[i].is_number()) return fallback;
    const double x = d->values[i].number();
    return std::isnan(x) ? fallback : x;
  };
  const auto flag = [&](Text_View name) {
    const std::size_t i = index(name);
    return i < fields.size() && d->values[i].is_boolean() && d->values[i].boolean();
  };
  const auto list = [&](Text_View name) {
    const std::size_t i = index(name);
    return i < fields.size() ? d->lists[i] : std::vector<double>{};
  };
  const auto value = [&](Text_View name) {
    const std::size_t i = index(name);
    return i < fields.size() ? d->values[i] : Value{};
  };
  constexpr double kPi = 3.14159265358979323846;
  Filter f;
  f.kind = d->layout->kind;
  f.blur_x = num(u"blurX", 0);
  f.blur_y = num(u"blurY", 0);
  f.passes = static_cast<int>(num(u"quality", 1));
  f.strength = num(u"strength", 1);
  f.angle = num(u"angle", 0) * kPi / 180;
  f.distance = num(u"distance", 0);
  f.inner = flag(u"inner");
  f.knockout = flag(u"knockout");
  f.composite_source = !flag(u"hideObject");
  if (const std::size_t t = index(u"type"); t < fields.size()) {
    const Text& type = d->values[t].string();
    f.inner = type == u"inner";
    f.on_top = type == u"full";
  }
  switch (f.kind) {
    case Filter::Kind::Bevel:
      f.color = Rgb_Of(value(u"shadowColor"), num(u"shadowAlpha", 1));
      f.highlight = Rgb_Of(value(u"highlightColor"), num(u"highlightAlpha", 1));
      break;
    case Filter::Kind::Gradient_Glow:
    case Filter::Kind::Gradient_Bevel: {
      const auto colors = list(u"colors"), alphas = list(u"alphas"), ratios = list(u"ratios");
      const std::size_t n = std::min({colors.size(), alphas.size(), ratios.size(), std::size_t{16}});
      for (std::size_t i = 0; i < n; ++i)
        f.stops.push_back({static_cast<std::uint8_t>(ratios[i]), Rgb_Of(Num(colors[i]), alphas[i])});
      break;
    }
    case Filter::Kind::Convolution: {
      f.matrix_x = static_cast<int>(num(u"matrixX", 0));
      f.matrix_y = static_cast<int>(num(u"matrixY", 0));
      const auto m = list(u"matrix");
      f.matrix.assign(static_cast<std::size_t>(f.matrix_x * f.matrix_y), 0.0f);
      for (std::size_t i = 0; i < f.matrix.size() && i < m.size(); ++i) f.matrix[i] = static_cast<float>(m[i]);
      f.divisor = static_cast<float>(num(u"divisor", 1));
      f.bias = static_cast<float>(num(u"bias", 0));
      f.preserve_alpha = flag(u"preserveAlpha");
      f.clamp = flag(u"clamp");
      f.default_color = Rgb_Of(value(u"color"), num(u"alpha", 0));
      break;
    }
    case Filter::Kind::Color_Matrix: {
      const auto m = list(u"matrix");
      for (std::size_t i = 0; i < 20 && i < m.size(); ++i) f.color_matrix[i] = static_cast<float>(m[i]);
      break;
    }
    default: f.color = Rgb_Of(value(u"color"), num(u"alpha", 1)); break;
  }
  return f;
}

void Install_Filter_Classes(Vm& vm) {
  Object* filters = Flash_Package(vm, u"filters");
  const Class_Parts base = Library_Class(vm, filters, u"BitmapFilter", Base_Ctor, nullptr, 0);
  Install_Flagged(vm, base.proto, Only_From_8, {{u"clone", Clone}});
  const auto& layouts = Layouts();
  for (std::size_t k = 0; k < layouts.size(); ++k) {
    const Filter_Layout& layout = layouts[k];
    Object* ctor = vm.New_Function(Filter_Ctor, static_cast<int>(k + 1));
    ctor->function()->construct = Filter_Construct;
    // The prototype is a BitmapFilter, made without running its constructor.
    const Value proto = Value::Of(Instance_Without_Constructor(vm, base.ctor));
    ctor->Put(u"prototype", proto, Dont_Enum | Dont_Delete);
    filters->Put(layout.name, Value::Of(ctor), 0);
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
      const int id = static_cast<int>(k * 64 + i);
      Object* getter = vm.New_Function(Get_Field, id);
      Object* setter = vm.New_Function(Set_Field, id);
      Property& p = proto.object()->Put(layout.fields[i].name, Value{}, 0);
      p.accessor = true;
      p.getter = getter;
      p.setter = setter;
    }
  }
}

}  // namespace tivolda::flash::script
