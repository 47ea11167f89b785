// The global functions: trace, escape/unescape, parseInt/parseFloat,
// isNaN/isFinite, setInterval/clearInterval/setTimeout, ASSetPropFlags,
// updateAfterEvent.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "builtins.hpp"
#include "../frame.hpp"
#include "library.hpp"

namespace tivolda::flash::script {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Value Trace(Vm& vm, Call& call) {
  const Value& v = call.arg(0);
  vm.Trace_Line(v.is_undefined() ? Text(u"undefined") : vm.To_String(v));
  return {};
}

bool Unreserved(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

Value Escape(Vm& vm, Call& call) {
  const Text s = Arg_String(vm, call, 0);
  const std::string bytes = vm.version() >= 6 ? To_Utf8(s) : std::string();
  Text out;
  const auto put = [&out](unsigned b) {
    static const char hex[] = "0123456789ABCDEF";
    out += u'%';
    out += static_cast<char16_t>(hex[(b >> 4) & 15]);
    out += static_cast<char16_t>(hex[b & 15]);
  };
  if (vm.version() >= 6) {
    for (char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x80 && Unreserved(b)) out += static_cast<char16_t>(b);
      else put(b);
    }
  } else {
    for (char16_t c : s) {
      if (Unreserved(c)) out += c;
      else if (c < 0x100) put(c);
      else put(c >> 8), put(c & 0xFF);
    }
  }
  return Value::String(std::move(out));
}

int Hex(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of a %-escaped text: "%XY" of two hex digits is that byte; a
// "%" before a character that is no hex digit drops both, before a digit
// and a non-digit all three; a "%" too near the end ends the text; "+" is
// a space. The text ends at a NUL character.
std::string Unescape_Bytes(std::string_view in) {
  std::string out;
  for (std::size_t i = 0; i < in.size() && in[i] != '\0'; ++i) {
    const char c = in[i];
    if (c != '%') {
      out += c == '+' ? ' ' : c;
      continue;
    }
    if (i + 1 >= in.size()) break;
    const int high = Hex(static_cast<unsigned char>(in[i + 1]));
    if (high < 0) {
      ++i;
      continue;
    }
    if (i + 2 >= in.size()) break;
    const int low = Hex(static_cast<unsigned char>(in[i + 2]));
    if (low >= 0) out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// Bytes read as UTF-8 the way the player reads them: a byte that can only
// follow is that character, a sequence cut by the end ends the text, a
// sequence broken inside is U+FFFD (its bytes dropped), a byte that starts
// nothing ends the text.
Text Player_Utf8(std::string_view bytes) {
  Text out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0xC0) {
      out += static_cast<char16_t>(c);
      ++i;
      continue;
    }
    if (c >= 0xF8) break;
    const std::size_t len = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + len > bytes.size()) break;
    std::uint32_t cp = c & (0x7F >> len);
    bool ok = true;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(bytes[i + k]);
      ok = ok && (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    if (!ok) {
      out += u'\xFFFD';
    } else if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

// Before version 6 texts are bytes, and nothing unescaped is undefined.
Value Unescape(Vm& vm, Call& call) {
  const Text s = Arg_String(vm, call, 0);
  // A NUL unescaped ends the text.
  const auto cut = [](Text t) { return Text(t.substr(0, t.find(u'\0'))); };
  if (vm.version() >= 6) return Value::String(cut(Player_Utf8(Unescape_Bytes(To_Utf8(s)))));
  std::string in;
  for (char16_t c : s) {
    if (c < 0x100) in += static_cast<char>(c);
    else in += To_Utf8(Text_View(&c, 1));
  }
  const std::string out = Unescape_Bytes(in);
  if (out.empty()) return {};
  return Value::String(cut(From_Bytes(out)));
}

Value Parse_Int(Vm& vm, Call& call) {
  const int radix = call.count() > 1 && !call.arg(1).is_undefined() ? Arg_Int(vm, call, 1) : 0;
  return Value::Number(script::Parse_Int(Arg_String(vm, call, 0), radix, vm.version()));
}

Value Parse_Float(Vm& vm, Call& call) {
  // Nothing to read is undefined.
  if (call.count() == 0) return {};
  const Text s = Arg_String(vm, call, 0);
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  // The longest prefix that reads as a number.
  std::size_t j = i;
  if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
  std::size_t digits = 0;
  while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++digits;
  if (j < s.size() && s[j] == '.') {
    ++j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++digits;
  }
  if (digits == 0) return Value::Number(kNaN);
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    std::size_t k = j + 1;
    if (k < s.size() && (s[k] == '-' || s[k] == '+')) ++k;
    std::size_t exp_digits = 0;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k, ++exp_digits;
    if (exp_digits) j = k;
  }
  std::string ascii;
  for (std::size_t k = i; k < j; ++k) ascii += static_cast<char>(s[k]);
  return Value::Number(std::strtod(ascii.c_str(), nullptr));
}

Value Is_NaN(Vm& vm, Call& call) { return Value::Boolean(std::isnan(Arg_Number(vm, call, 0))); }

Value Is_Finite(Vm& vm, Call& call) { return Value::Boolean(std::isfinite(Arg_Number(vm, call, 0))); }

// setInterval(function, ms, args...) or setInterval(object, "method", ms, args...).
Value Start_Timer(Vm& vm, Call& call, bool repeat) {
  Vm::Timer t;
  t.repeat = repeat;
  std::size_t next;
  const Value& first = call.arg(0);
  if (first.is_object() && first.object()->callable()) {
    t.function = first;
    next = 1;
  } else if (first.is_object() && call.count() >= 2) {
    t.object = first;
    t.method = vm.To_Shared_String(call.arg(1));
    next = 2;
  } else {
    return {};
  }
  if (call.count() <= next) return {};
  t.interval_ms = vm.To_Number(call.arg(next));
  t.args.assign(call.args.begin() + static_cast<std::ptrdiff_t>(next + 1), call.args.end());
  return Value::Number(vm.Add_Timer(std::move(t)));
}

Value Set_Interval(Vm& vm, Call& call) { return Start_Timer(vm, call, true); }
Value Set_Timeout(Vm& vm, Call& call) { return Start_Timer(vm, call, false); }

Value Clear_Interval(Vm& vm, Call& call) {
  if (call.count() > 0) vm.Remove_Timer(Arg_Int(vm, call, 0));
  return {};
}

// ASSetPropFlags(object, names, set, clear): names null for all, a
// comma-separated text or an array.
Value As_Set_Prop_Flags(Vm& vm, Call& call) {
  Object* o = call.arg(0).is_object() ? call.arg(0).object() : nullptr;
  if (!o || call.count() < 3) return {};
  if (o->kind() == Object::Kind::Clip)
    if (const Clip_Id id = vm.Live_Clip(o)) o = vm.Clip_Object(id);
  const auto set = static_cast<std::uint16_t>(To_Uint32(vm.To_Number(call.arg(2))));
  const auto clear = call.count() > 3 ? static_cast<std::uint16_t>(To_Uint32(vm.To_Number(call.arg(3)))) : 0;
  const auto apply = [&](Property& p) { p.flags = static_cast<std::uint16_t>((p.flags & ~clear) | set); };
  const Value& names = call.arg(1);
  if (names.is_null() || names.is_undefined()) {
    if (names.is_undefined() && call.count() > 1) return {};
    for (auto& slot : o->slots()) apply(slot.prop);
    return {};
  }
  std::vector<Text> list;
  if (names.is_object() && names.object()->kind() == Object::Kind::Array) {
    Object* a = names.object();
    for (std::uint32_t i = 0; i < a->length; ++i) list.push_back(vm.To_String(vm.Get(a, Number_To_String(i))));
  } else {
    const Text s = vm.To_String(names);
    std::size_t start = 0;
    while (true) {
      const std::size_t comma = s.find(u',', start);
      list.push_back(s.substr(start, comma == Text::npos ? Text::npos : comma - start));
      if (comma == Text::npos) break;
      start = comma + 1;
    }
  }
  for (const auto& name : list)
    if (Property* p = o->Find(name)) apply(*p);
  return {};
}

Value Nothing(Vm&, Call&) { return {}; }

// ASnative(2, 0): whether the function calling it runs as a constructor.
Value As_New(Vm& vm, Call&) {
  const Frame* f = vm.current_frame();
  return Value::Boolean(f && f->function && f->constructing);
}

// A fresh function object for the native numbered (table, index), a new one at each call. One
// this machine has not does nothing.
Object* Native_Function_Object(Vm& vm, double table, double index) {
  Native_Function fn = Nothing;
  int id = 0;
  if (table >= 0 && index >= 0 && table < 100000 && index < 1000) {
    id = Native_Id(static_cast<int>(table), static_cast<int>(index));
    if (const Property* p = vm.realm().natives->Find(Number_To_String(id)))
      if (p->value.is_object() && p->value.object()->callable() && p->value.object()->function()->native)
        fn = p->value.object()->function()->native;
  }
  return vm.New_Function(fn, id);
}

// ASnative(table, index): the built-in of that number.
Value As_Native(Vm& vm, Call& call) {
  if (call.count() < 2) return {};
  return Value::Of(Native_Function_Object(vm, Arg_Number(vm, call, 0), Arg_Number(vm, call, 1)));
}

// ASconstructor(table, index): the same, made a class with a prototype.
Value As_Constructor(Vm& vm, Call& call) {
  if (call.count() < 2) return {};
  Object* f = Native_Function_Object(vm, Arg_Number(vm, call, 0), Arg_Number(vm, call, 1));
  Give_Prototype(vm, f);
  return Value::Of(f);
}

// ASSetNative(object, table, names, first): each name of the comma-separated list a native,
// numbered on from first. A leading digit 6 to 9 makes the name one of that version on.
// ASSetNativeAccessor: each name a property whose getter is the native and setter the next.
std::uint16_t Version_Prefix(Text& name) {
  if (name.size() < 2) return 0;
  static constexpr std::uint16_t flags[] = {Only_From_6, Only_From_7, Only_From_8, Only_From_9};
  if (name[0] < u'6' || name[0] > u'9') return 0;
  const std::uint16_t f = flags[name[0] - u'6'];
  name.erase(0, 1);
  return f;
}

Value Set_Natives(Vm& vm, Call& call, bool accessors) {
  Object* o = call.arg(0).is_object() ? call.arg(0).object() : nullptr;
  if (!o || call.count() < 3) return {};
  if (o->kind() == Object::Kind::Clip)
    if (const Clip_Id id = vm.Live_Clip(o)) o = vm.Clip_Object(id);
  const double table = Arg_Number(vm, call, 1);
  double index = call.count() > 3 ? Arg_Number(vm, call, 3) : 0;
  const Text names = Arg_String(vm, call, 2);
  std::size_t start = 0;
  while (start <= names.size()) {
    const std::size_t comma = names.find(u',', start);
    Text name = names.substr(start, comma == Text::npos ? Text::npos : comma - start);
    start = comma == Text::npos ? names.size() + 1 : comma + 1;
    if (name.empty()) continue;
    const std::uint16_t flags = Version_Prefix(name);
    if (accessors) {
      Property& p = o->Put(name, Value{}, flags);
      p.accessor = true;
      p.getter = Native_Function_Object(vm, table, index);
      p.setter = Native_Function_Object(vm, table, index + 1);
      index += 2;
    } else {
      o->Put(name, Value::Of(Native_Function_Object(vm, table, index)), flags);
      index += 1;
    }
  }
  return {};
}

Value As_Set_Native(Vm& vm, Call& call) { return Set_Natives(vm, call, false); }
Value As_Set_Native_Accessor(Vm& vm, Call& call) { return Set_Natives(vm, call, true); }

}  // namespace

void Install_Global_Functions(Vm& vm) {
  Object* g = vm.realm().global;
  Install(vm, g,
          {{u"ASSetPropFlags", As_Set_Prop_Flags},
           {u"ASSetNative", As_Set_Native},
           {u"ASSetNativeAccessor", As_Set_Native_Accessor},
           {u"clearInterval", Clear_Interval},
           {u"escape", Escape, Dont_Enum | Dont_Delete, Native_Id(100, 0)},
           {u"isFinite", Is_Finite},
           {u"isNaN", Is_NaN},
           {u"parseFloat", Parse_Float},
           {u"parseInt", Parse_Int},
           {u"setInterval", Set_Interval},
           {u"setTimeout", Set_Timeout},
           {u"showRedrawRegions", Nothing},
           {u"trace", Trace},
           {u"unescape", Unescape, Dont_Enum | Dont_Delete, Native_Id(100, 1)},
           {u"updateAfterEvent", Nothing}});
  // AsSetupError is a constructor of nothing; enableDebugConsole a bare function.
  Object* setup_error = vm.New_Function(Nothing);
  Give_Prototype(vm, setup_error);
  g->Put(u"AsSetupError", Value::Of(setup_error), Dont_Enum | Dont_Delete);
  Object* debug_console = vm.New_Function(Nothing);
  debug_console->Remove(u"__proto__");
  debug_console->Remove(u"constructor");
  g->Put(u"enableDebugConsole", Value::Of(debug_console), Dont_Enum | Dont_Delete);
  Number_Native(vm, 2, 0, vm.New_Function(As_New));
  // ASnative and ASconstructor are bare functions.
  for (auto [name, fn] : {std::pair<const char16_t*, Native_Function>{u"ASconstructor", As_Constructor},
                          std::pair<const char16_t*, Native_Function>{u"ASnative", As_Native}}) {
    Object* f = vm.New_Function(fn);
    f->Remove(u"__proto__");
    f->Remove(u"constructor");
    g->Put(name, Value::Of(f), Dont_Enum | Dont_Delete);
  }
  // clearTimeout is clearInterval itself.
  g->Put(u"clearTimeout", g->Find(u"clearInterval")->value, Dont_Enum | Dont_Delete);
  g->Put(u"o", Value::Null(), Dont_Enum);  // Adobe's player leaves this one in its globals
  g->Put(u"NaN", vm.Fresh(Value::Number(kNaN)), Dont_Enum | Dont_Delete);
  g->Put(u"Infinity", Value::Number(std::numeric_limits<double>::infinity()), Dont_Enum | Dont_Delete);
}

}  // namespace tivolda::flash::script
