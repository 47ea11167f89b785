// TextField.StyleSheet (from version 7): CSS rules read by parseCSS into
// styles by selector, each a plain object of camel-cased properties and
// their text; getStyle gives a copy, setStyle stores one, transform makes a
// TextFormat of a style. As in Adobe's player, a rule list that does not
// read changes nothing; a later rule for a selector replaces its style.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "../library.hpp"

namespace tivolda::flash::script {

namespace {

using namespace as;

struct Sheet_Data : Native_Data {
  std::map<Text, Value> styles;  // selector: its style object
  void Trace(Tracer& t) const override {
    for (const auto& [name, v] : styles) t.Visit(v);
  }
};

Sheet_Data& Sheet_Of(Object* o) {
  if (auto* d = Native_Of<Sheet_Data>(o)) return *d;
  auto d = std::make_unique<Sheet_Data>();
  Sheet_Data& ref = *d;
  o->set_native(std::move(d));
  return ref;
}

using Declarations = std::vector<std::pair<Text, Text>>;
using Rules = std::vector<std::pair<Text, Declarations>>;

bool White(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// A CSS name as a property: each '-' goes and makes the next character upper case.
Text Camel(Text_View name) {
  Text out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == u'-' && i + 1 < name.size()) {
      const char16_t c = name[++i];
      out.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c);
    } else {
      out.push_back(name[i]);
    }
  }
  return out;
}

// The rules of a style sheet's text, or nothing when it does not read:
// selectors separated by commas (empty ones skipped, two names without a
// comma an error), then { name: value; ... } with the values' leading
// white space dropped and their trailing white space kept.
std::optional<Rules> Parse_Css(Text_View css) {
  Rules rules;
  std::size_t i = 0;
  const auto skip = [&] {
    while (i < css.size() && White(css[i])) ++i;
  };
  while (true) {
    skip();
    if (i >= css.size()) return rules;
    std::vector<Text> selectors;
    bool after_name = false;
    while (i < css.size() && css[i] != u'{') {
      if (css[i] == u',') {
        after_name = false;
        ++i;
      } else if (White(css[i])) {
        ++i;
      } else {
        if (after_name) return std::nullopt;
        const std::size_t start = i;
        while (i < css.size() && css[i] != u',' && css[i] != u'{' && !White(css[i])) ++i;
        selectors.emplace_back(css.substr(start, i - start));
        after_name = true;
      }
    }
    if (i >= css.size()) return std::nullopt;
    ++i;  // {
    Declarations declarations;
    bool first = true;
    while (true) {
      if (!first) skip();
      if (i >= css.size()) {
        if (first) return std::nullopt;
        break;
      }
      if (css[i] == u'}') {
        ++i;
        break;
      }
      if (first) skip();
      const std::size_t name_start = i;
      while (i < css.size() && css[i] != u':' && css[i] != u';' && css[i] != u'}') ++i;
      if (i >= css.size() || css[i] != u':') return std::nullopt;
      std::size_t name_end = i;
      while (name_end > name_start && White(css[name_end - 1])) --name_end;
      if (name_end == name_start) return std::nullopt;
      ++i;  // :
      skip();
      const std::size_t value_start = i;
      while (i < css.size() && css[i] != u';' && css[i] != u'}') ++i;
      if (i >= css.size()) return std::nullopt;
      declarations.emplace_back(Camel(css.substr(name_start, name_end - name_start)),
                                Text(css.substr(value_start, i - value_start)));
      if (css[i] == u';') ++i;
      first = false;
    }
    for (Text& s : selectors) rules.emplace_back(std::move(s), declarations);
  }
}

Object* Style_Object(Vm& vm, const Declarations& d) {
  Object* o = vm.New_Object();
  for (const auto& [name, value] : d) o->Put(name, Value::String(value), 0);
  return o;
}

// A copy of a style's own enumerable properties.
Value Copy(Vm& vm, const Value& style) {
  if (!style.is_object()) return Value::Null();
  Object* o = vm.New_Object();
  for (const Shared_Text& name : vm.Enumerable_Names(style.object())) o->Put(*name, vm.Get(style, *name), 0);
  return Value::Of(o);
}

Value Transform(Vm& vm, Call& call);

Value Parse(Vm& vm, Call& call) {
  Object* self = call.this_object();
  if (!self) return Value::Boolean(false);
  const auto rules = Parse_Css(vm.To_String(call.arg(0)));
  if (!rules) return Value::Boolean(false);
  Sheet_Data& sheet = Sheet_Of(self);
  // The rules read are kept in _css too, by selector, as the player's own script keeps them.
  Value css = vm.Get(Value::Of(self), u"_css");
  if (!css.is_object()) {
    css = Value::Of(vm.New_Object());
    self->Put(u"_css", css, Dont_Enum);
  }
  for (const auto& [selector, declarations] : *rules) {
    const Value style = Value::Of(Style_Object(vm, declarations));
    sheet.styles[selector] = style;
    vm.Set(css, selector, style);
    // Each style's TextFormat is made as it is read, as in Adobe's player.
    Call transform;
    transform.args = {style};
    Transform(vm, transform);
  }
  return Value::Boolean(true);
}

Value Get_Style(Vm& vm, Call& call) {
  Object* self = call.this_object();
  if (!self) return Value::Null();
  const Sheet_Data& sheet = Sheet_Of(self);
  const auto it = sheet.styles.find(vm.To_String(call.arg(0)));
  return it == sheet.styles.end() ? Value::Null() : Copy(vm, it->second);
}

Value Set_Style(Vm& vm, Call& call) {
  Object* self = call.this_object();
  if (!self) return {};
  Sheet_Data& sheet = Sheet_Of(self);
  const Text name = vm.To_String(call.arg(0));
  if (call.arg(1).is_object()) sheet.styles[name] = Copy(vm, call.arg(1));
  else sheet.styles.erase(name);
  return {};
}

Value Get_Style_Names(Vm& vm, Call& call) {
  std::vector<Value> names;
  if (Object* self = call.this_object())
    for (const auto& [name, v] : Sheet_Of(self).styles) names.push_back(Value::String(name));
  return Value::Of(vm.New_Array(names));
}

Value Clear(Vm&, Call& call) {
  if (Object* self = call.this_object()) Sheet_Of(self).styles.clear();
  return {};
}

int Hex(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// "#RRGGBB" as a number; anything else null.
Value Parse_Color_Text(const Text& s) {
  if (s.size() != 7 || s[0] != u'#') return Value::Null();
  int n = 0;
  for (std::size_t i = 1; i < 7; ++i) {
    const int h = Hex(s[i]);
    if (h < 0) return Value::Null();
    n = n * 16 + h;
  }
  return Num(n);
}

Value Parse_Color(Vm& vm, Call& call) {
  if (call.count() == 0 || !(call.arg(0).is_string() || call.arg(0).is_object())) return Value::Null();
  return Parse_Color_Text(vm.To_String(call.arg(0)));
}

// The first face of a CSS font-family list, the generic families as the player's device fonts.
Text Font_Family(const Text& list) {
  std::size_t b = 0;
  while (b < list.size() && White(list[b])) ++b;
  std::size_t e = list.find(u',', b);
  if (e == Text::npos) e = list.size();
  while (e > b && White(list[e - 1])) --e;
  const Text face = list.substr(b, e - b);
  const Text folded = Fold_Case(face);
  if (folded == u"sans-serif") return u"_sans";
  if (folded == u"serif") return u"_serif";
  if (folded == u"mono") return u"_typewriter";
  return face;
}

Value Parse_Font_Family(Vm& vm, Call& call) {
  if (call.count() == 0) return Value::Null();
  return Value::String(Font_Family(vm.To_String(call.arg(0))));
}

// transform(style): the TextFormat the style describes.
Value Transform(Vm& vm, Call& call) {
  const Value& style = call.arg(0);
  if (!style.is_object()) return Value::Null();
  const Value format = Construct_Named(vm, vm.realm().global, u"TextFormat", {});
  const auto text = [&](Text_View name) -> std::optional<Text> {
    const Value v = vm.Get(style, name);
    if (v.is_undefined()) return std::nullopt;
    return vm.To_String(v);
  };
  const auto number = [&](Text_View name, Text_View into) {
    if (auto s = text(name)) {
      const double n = String_To_Number(*s, vm.version());
      if (std::isfinite(n)) vm.Set(format, into, Num(std::trunc(n)));
    }
  };
  if (auto s = text(u"color")) {
    const Value c = Parse_Color_Text(*s);
    if (!c.is_null()) vm.Set(format, u"color", c);
  }
  if (auto s = text(u"fontFamily")) vm.Set(format, u"font", Value::String(Font_Family(*s)));
  number(u"fontSize", u"size");
  number(u"marginLeft", u"leftMargin");
  number(u"marginRight", u"rightMargin");
  number(u"textIndent", u"indent");
  number(u"letterSpacing", u"letterSpacing");
  if (auto s = text(u"textAlign")) vm.Set(format, u"align", Value::String(*s));
  if (auto s = text(u"fontWeight")) vm.Set(format, u"bold", Value::Boolean(Fold_Case(*s) == u"bold"));
  if (auto s = text(u"fontStyle")) vm.Set(format, u"italic", Value::Boolean(Fold_Case(*s) == u"italic"));
  if (auto s = text(u"textDecoration"))
    vm.Set(format, u"underline", Value::Boolean(Fold_Case(*s) == u"underline"));
  if (auto s = text(u"kerning")) vm.Set(format, u"kerning", Value::Boolean(Fold_Case(*s) == u"true"));
  if (auto s = text(u"display")) vm.Set(format, u"display", Value::String(*s));
  return format;
}

Value Nothing(Vm&, Call&) { return {}; }

Value Ctor(Vm&, Call& call) {
  if (Object* o = call.this_object()) Sheet_Of(o);
  return {};
}

}  // namespace

void Install_Style_Sheet_Class(Vm& vm) {
  if (vm.version() < 7) return;
  const Value text_field = vm.Get(Value::Of(vm.realm().global), u"TextField");
  if (!text_field.is_object()) return;
  const Class_Parts c = Library_Class(vm, text_field.object(), u"StyleSheet", Ctor);
  const std::uint16_t hidden = Dont_Enum | Dont_Delete;
  Install_Scripted(vm, c.proto, hidden,
                   {{u"_copy", Nothing},
                    {u"clear", Clear},
                    {u"doTransform", Transform},
                    {u"getStyle", Get_Style},
                    {u"getStyleNames", Get_Style_Names},
                    {u"onData", Nothing},
                    {u"onLoad", Nothing},
                    {u"parse", Parse},
                    {u"setStyle", Set_Style},
                    {u"transform", Transform}});
  c.proto->Put(u"parseCSS", c.proto->Find(u"parse")->value, hidden);
  Install_Flagged(vm, c.proto, hidden,
                  {{u"load", Nothing},
                   {u"parseCSSFontFamily", Parse_Font_Family},
                   {u"parseCSSInternal", Parse},
                   {u"parseColor", Parse_Color},
                   {u"update", Nothing}});
}

}  // namespace tivolda::flash::script
