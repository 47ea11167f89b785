// String: the constructor (a conversion when called), String.fromCharCode
// and the prototype's methods. Texts are UTF-16; indices count its units.
#include <cmath>

#include "builtins.hpp"

namespace tivolda::flash::script {

namespace {

Text Self(Vm& vm, const Call& call) { return vm.To_String(This_Primitive(call)); }

// An index as the methods take it: a 32-bit integer (NaN and infinities 0).
double Int_Arg(Vm& vm, const Call& call, std::size_t i, double missing) {
  if (i >= call.count() || call.arg(i).is_undefined()) return missing;
  return To_Int32(vm.To_Number(call.arg(i)));
}

std::size_t Clamp(double d, std::size_t n) {
  if (d < 0) return 0;
  if (d > static_cast<double>(n)) return n;
  return static_cast<std::size_t>(d);
}

// Latin Extended-A: pairs of capital and small letters, capital first on
// even codes in two runs and on odd codes in the other two.
bool Even_Capital_Run(char16_t c) { return (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177); }
bool Odd_Capital_Run(char16_t c) { return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E); }

char16_t Lower(char16_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char16_t>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  if (Even_Capital_Run(c)) return (c & 1) ? c : static_cast<char16_t>(c + 1);
  if (Odd_Capital_Run(c)) return (c & 1) ? static_cast<char16_t>(c + 1) : c;
  if (c == 0x178) return 0xFF;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 32);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
  return c;
}

char16_t Upper(char16_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<char16_t>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  if (c == 0xFF) return 0x178;
  if (Even_Capital_Run(c)) return (c & 1) ? static_cast<char16_t>(c - 1) : c;
  if (Odd_Capital_Run(c)) return (c & 1) ? c : static_cast<char16_t>(c - 1);
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return static_cast<char16_t>(c - 32);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
  return c;
}

Value String_Ctor(Vm& vm, Call& call) {
  Text s = call.count() ? Arg_String(vm, call, 0) : Text();
  if (!call.constructing) return Value::String(std::move(s));
  Object* o = call.this_object();
  if (!o) return {};
  o->set_kind(Object::Kind::String);
  const double length = static_cast<double>(s.size());
  o->set_primitive(Value::String(std::move(s)));
  o->Put(u"length", Value::Number(length), Dont_Enum | Dont_Delete);
  return {};
}

Value From_Char_Code(Vm& vm, Call& call) {
  Text s;
  for (std::size_t i = 0; i < call.count(); ++i) {
    const auto c = static_cast<char16_t>(To_Uint32(Arg_Number(vm, call, i)) & 0xFFFF);
    if (c == 0) break;
    // Before version 6 texts are bytes: a wider code is its two bytes (a
    // zero low byte ends the text there).
    if (vm.version() < 6 && c > 0xFF) {
      s += static_cast<char16_t>(c >> 8);
      if ((c & 0xFF) == 0) break;
      s += static_cast<char16_t>(c & 0xFF);
      continue;
    }
    s += c;
  }
  return Value::String(std::move(s));
}

Value To_String(Vm& vm, Call& call) {
  Object* o = call.this_object();
  if (o && o->kind() == Object::Kind::String) return o->primitive();
  if (call.this_value.is_string()) return call.this_value;
  return Value::String(vm.To_String(call.this_value));
}

Value Char_At(Vm& vm, Call& call) {
  const Text s = Self(vm, call);
  const double i = Int_Arg(vm, call, 0, 0);
  if (i < 0 || i >= static_cast<double>(s.size())) return Value::String(Text());
  return Value::String(Text(1, s[static_cast<std::size_t>(i)]));
}

Value Char_Code_At(Vm& vm, Call& call) {
  const Text s = Self(vm, call);
  const double i = Int_Arg(vm, call, 0, 0);
  if (i < 0 || i >= static_cast<double>(s.size())) return Value::Number(std::nan(""));
  return Value::Number(s[static_cast<std::size_t>(i)]);
}

Value Concat(Vm& vm, Call& call) {
  Text s = Self(vm, call);
  for (std::size_t i = 0; i < call.count(); ++i) s += Arg_String(vm, call, i);
  return Value::String(std::move(s));
}

Value Index_Of(Vm& vm, Call& call) {
  const Text s = Self(vm, call);
  if (call.count() == 0) return Value::Number(-1);
  const Text needle = Arg_String(vm, call, 0);
  const std::size_t from = Clamp(Int_Arg(vm, call, 1, 0), s.size());
  const std::size_t at = s.find(needle, from);
  return Value::Number(at == Text::npos ? -1 : static_cast<double>(at));
}

Value Last_Index_Of(Vm& vm, Call& call) {
  const Text s = Self(vm, call);
  if (call.count() == 0) return Value::Number(-1);
  const Text needle = Arg_String(vm, call, 0);
  const double from = Int_Arg(vm, call, 1, static_cast<double>(s.size()));
  if (from < 0) return Value::Number(-1);
  const std::size_t at = s.rfind(needle, Clamp(from, s.size()));
  return Value::Number(at == Text::npos ? -1 : static_cast<double>(at));
}

Value Slice(Vm& vm, Call& call) {
  if (call.count() == 0) return {};
  const Text s = Self(vm, call);
  const double n = static_cast<double>(s.size());
  double from = Int_Arg(vm, call, 0, 0);
  double to = Int_Arg(vm, call, 1, n);
  if (from < 0) from += n;
  if (to < 0) to += n;
  const std::size_t a = Clamp(from, s.size()), b = Clamp(to, s.size());
  if (b <= a) return Value::String(Text());
  return Value::String(s.substr(a, b - a));
}

Value Substring(Vm& vm, Call& call) {
  const Text s = Self(vm, call);
  const double start = Int_Arg(vm, call, 0, 0);
  std::size_t a = Clamp(start, s.size());
  std::size_t b = Clamp(Int_Arg(vm, call, 1, static_cast<double>(s.size())), s.size());
  // A start at or past the end gives nothing, whatever the end.
  if (start >= static_cast<double>(s.size())) return Value::String(Text());
  if (a > b) std::swap(a, b);
  return Value::String(s.substr(a, b - a));
}

Value Substr(Vm& vm, Call& call) {
  const Text s = Self(vm, call);
  const double n = static_cast<double>(s.size());
  double from = Int_Arg(vm, call, 0, 0);
  if (from < 0) from = std::max(0.0, from + n);
  const std::size_t a = Clamp(from, s.size());
  double len = Int_Arg(vm, call, 1, n - static_cast<double>(a));
  // A negative length counts back from the end (and gives nothing when
  // that reaches the end, as in Adobe's player).
  if (len < 0) {
    len += n;
    if (static_cast<double>(a) + len >= n) return Value::String(Text());
  }
  if (len <= 0) return Value::String(Text());
  return Value::String(s.substr(a, static_cast<std::size_t>(std::min(len, n - static_cast<double>(a)))));
}

Value Split(Vm& vm, Call& call) {
  const Text s = Self(vm, call);
  std::vector<Value> parts;
  double limit = 4294967295.0;
  if (call.count() > 1 && !call.arg(1).is_undefined()) {
    // A limit below one gives nothing (an empty text still gives itself).
    limit = std::max(0, To_Int32(vm.To_Number(call.arg(1))));
    if (s.empty()) limit = 4294967295.0;
  }
  if (call.count() == 0 || call.arg(0).is_undefined()) {
    // No separator: the whole text, whatever the limit.
    return Value::Of(vm.New_Array({Value::String(s)}));
  } else {
    const Text sep = Arg_String(vm, call, 0);
    if (sep.empty()) {
      if (vm.version() < 6) {
        parts.push_back(Value::String(s));
      } else {
        for (char16_t c : s) parts.push_back(Value::String(Text(1, c)));
      }
    } else if (!s.empty() || vm.version() >= 6) {
      std::size_t start = 0;
      while (true) {
        const std::size_t at = s.find(sep, start);
        if (at == Text::npos) {
          parts.push_back(Value::String(s.substr(start)));
          break;
        }
        parts.push_back(Value::String(s.substr(start, at - start)));
        start = at + sep.size();
      }
    } else {
      parts.push_back(Value::String(s));
    }
  }
  if (limit >= 0 && static_cast<double>(parts.size()) > limit) parts.resize(static_cast<std::size_t>(limit));
  return Value::Of(vm.New_Array(parts));
}

Value To_Lower(Vm& vm, Call& call) {
  Text s = Self(vm, call);
  for (auto& c : s) c = Lower(c);
  return Value::String(std::move(s));
}

// The first versions' case changes: ASCII letters only (ASnative 102).
template <bool upper>
Value Ascii_Case(Vm& vm, Call& call) {
  Text s = Self(vm, call);
  for (auto& c : s) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char16_t>(c - 32);
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
  }
  return Value::String(std::move(s));
}

Value To_Upper(Vm& vm, Call& call) {
  Text s = Self(vm, call);
  for (auto& c : s) c = Upper(c);
  return Value::String(std::move(s));
}

}  // namespace

void Install_String_Class(Vm& vm) {
  Realm& r = vm.realm();
  r.string_proto = vm.New_Object();
  Object* ctor = Make_Class(vm, String_Ctor, r.string_proto, u"String");
  Install(vm, ctor, {{u"fromCharCode", From_Char_Code}});
  // Reachable through ASnative only.
  Object* old = vm.New_Object(nullptr);
  Install(vm, old,
          {{u"toUpperCase", Ascii_Case<true>, Dont_Enum, Native_Id(102, 0)},
           {u"toLowerCase", Ascii_Case<false>, Dont_Enum, Native_Id(102, 1)}});
  Install(vm, r.string_proto,
          {{u"charAt", Char_At},
           {u"charCodeAt", Char_Code_At},
           {u"concat", Concat},
           {u"indexOf", Index_Of},
           {u"lastIndexOf", Last_Index_Of},
           {u"slice", Slice},
           {u"split", Split},
           {u"substr", Substr},
           {u"substring", Substring},
           {u"toLowerCase", To_Lower},
           {u"toString", To_String},
           {u"toUpperCase", To_Upper},
           {u"valueOf", To_String}});
}

}  // namespace tivolda::flash::script
