// Conversions of primitive values, by SWF version.
#include "value.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tivolda::flash::script {

namespace {

const Text& Empty_Text() {
  static const Text empty;
  return empty;
}

bool Is_Space(char16_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0xA0;
}

}  // namespace

Value Value::String(Shared_Text s) {
  Value v(Type::String);
  v.string_ = s ? std::move(s) : std::make_shared<const Text>();
  return v;
}

Value Value::Ascii(std::string_view s) { return String(From_Ascii(s)); }

const Text& Value::string() const { return string_ ? *string_ : Empty_Text(); }

namespace {

int Digit(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Digits of a radix from `i`; the value, or NaN when there are none or (whole) something follows.
double Parse_Digits(Text_View s, std::size_t i, int radix, bool whole) {
  double value = 0;
  std::size_t digits = 0;
  for (; i < s.size(); ++i, ++digits) {
    const int d = Digit(s[i]);
    if (d >= radix) break;
    value = value * radix + d;
  }
  if (digits == 0 || (whole && i != s.size())) return std::numeric_limits<double>::quiet_NaN();
  return value;
}

bool Hex_Prefix(Text_View s) { return s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'); }

// "0x" then an optional sign and hexadecimal digits.
double Hex_Number(Text_View s, bool whole) {
  std::size_t i = 2;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  const double v = Parse_Digits(s, i, 16, whole);
  return negative ? -v : v;
}

// A sign, a zero and octal digits only, from the very start.
bool Octal_Text(Text_View s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  if (i + 1 >= s.size() || s[i] != '0') return false;
  for (std::size_t k = i + 1; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '7') return false;
  return true;
}

double Signed_Digits(Text_View s, int radix) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  const double v = Parse_Digits(s, i, radix, true);
  return negative ? -v : v;
}

}  // namespace

double String_To_Number(Text_View s, int version) {
  if (s.empty()) return version >= 5 ? std::numeric_limits<double>::quiet_NaN() : 0.0;
  // "0x" and octal are read only at the very start (no white space before).
  if (Hex_Prefix(s)) return version >= 6 ? Hex_Number(s, true) : std::numeric_limits<double>::quiet_NaN();
  if (version >= 6 && Octal_Text(s)) return Signed_Digits(s, 8);
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n && Is_Space(s[i])) ++i;
  if (i == n) return std::numeric_limits<double>::quiet_NaN();
  std::string ascii;
  std::size_t j = i;
  if (j < n && (s[j] == '-' || s[j] == '+')) ascii += static_cast<char>(s[j++]);
  std::size_t mantissa = 0;
  while (j < n && s[j] >= '0' && s[j] <= '9') ascii += static_cast<char>(s[j++]), ++mantissa;
  if (j < n && s[j] == '.') {
    ascii += '.';
    ++j;
    while (j < n && s[j] >= '0' && s[j] <= '9') ascii += static_cast<char>(s[j++]), ++mantissa;
  }
  if (mantissa == 0) return std::numeric_limits<double>::quiet_NaN();  // "Infinity" is no number's text
  if (j < n && (s[j] == 'e' || s[j] == 'E')) {
    std::size_t k = j + 1;
    std::string exp = "e";
    if (k < n && (s[k] == '-' || s[k] == '+')) exp += static_cast<char>(s[k++]);
    std::size_t digits = 0;
    while (k < n && s[k] >= '0' && s[k] <= '9') exp += static_cast<char>(s[k++]), ++digits;
    if (digits > 0) {
      ascii += exp;
      j = k;
    }
  }
  while (j < n && Is_Space(s[j])) ++j;
  if (j != n) return std::numeric_limits<double>::quiet_NaN();
  return std::strtod(ascii.c_str(), nullptr);
}

double Parse_Int(Text_View s, int radix, int version) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // "0x" at the very start is skipped (hexadecimal unless a radix is given); a sign before it reads nothing.
  if (Hex_Prefix(s)) {
    if (radix == 0) return Hex_Number(s, false);
    if (radix < 2 || radix > 36) return nan;
    std::size_t i = 2;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    const double v = Parse_Digits(s, i, radix, false);
    return negative ? -v : v;
  }
  if (s.size() >= 3 && (s[0] == '-' || s[0] == '+') && Hex_Prefix(s.substr(1))) return nan;
  if (radix == 0) radix = version >= 6 && Octal_Text(s) ? 8 : 10;
  if (radix < 2 || radix > 36) return nan;
  std::size_t i = 0;
  while (i < s.size() && Is_Space(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  const double v = Parse_Digits(s, i, radix, false);
  return negative ? -v : v;
}

Text Number_To_String(double n) {
  if (std::isnan(n)) return u"NaN";
  if (std::isinf(n)) return n > 0 ? u"Infinity" : u"-Infinity";
  if (n == 0) return u"0";
  // 15 significant digits, ties away from zero on the exact decimal value.
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.40e", std::fabs(n));
  const std::string s = buf;
  const std::size_t e = s.find('e');
  int exponent = std::atoi(s.c_str() + e + 1);
  std::string all;
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] != '.') all += s[i];
  std::string digits = all.substr(0, 15);
  if (all[15] >= '5') {
    int i = 14;
    for (; i >= 0; --i) {
      if (digits[static_cast<std::size_t>(i)] == '9') {
        digits[static_cast<std::size_t>(i)] = '0';
      } else {
        ++digits[static_cast<std::size_t>(i)];
        break;
      }
    }
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    }
  }
  // A finite number never reads back as infinite: at the top of the range
  // the digits are cut instead.
  if (exponent == 308 && digits > "179769313486231") digits = all.substr(0, 15);
  const bool negative = n < 0;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  if (exponent < -5 || exponent >= 15) {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(exponent));
  } else if (exponent < 0) {
    out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    const auto whole = static_cast<std::size_t>(exponent + 1);
    if (digits.size() <= whole) {
      out = digits + std::string(whole - digits.size(), '0');
    } else {
      out = digits.substr(0, whole) + "." + digits.substr(whole);
    }
  }
  if (negative) out.insert(out.begin(), '-');
  return From_Ascii(out);
}

Text Number_To_String(double n, int radix) {
  if (radix == 10 || radix < 2 || radix > 36) return Number_To_String(n);
  if (std::isnan(n)) return u"NaN";
  if (std::isinf(n)) return n > 0 ? u"Infinity" : u"-Infinity";
  // Flash gives the integer part, as a signed 32-bit number.
  const std::int32_t i = To_Int32(n);
  const bool negative = i < 0;
  std::uint32_t u = negative ? 0u - static_cast<std::uint32_t>(i) : static_cast<std::uint32_t>(i);
  Text out;
  do {
    const auto d = static_cast<char16_t>(u % static_cast<std::uint32_t>(radix));
    out.insert(out.begin(), static_cast<char16_t>(d < 10 ? u'0' + d : u'a' + d - 10));
    u /= static_cast<std::uint32_t>(radix);
  } while (u);
  if (negative) out.insert(out.begin(), u'-');
  return out;
}

std::int32_t To_Int32(double n) { return static_cast<std::int32_t>(To_Uint32(n)); }

std::uint32_t To_Uint32(double n) {
  if (!std::isfinite(n)) return 0;
  double t = std::trunc(n);
  t = std::fmod(t, 4294967296.0);
  if (t < 0) t += 4294967296.0;
  return static_cast<std::uint32_t>(t);
}

double To_Integer(double n) {
  if (std::isnan(n)) return 0;
  if (std::isinf(n)) return n;
  return std::trunc(n);
}

double To_Number(const Value& v, int version) {
  switch (v.type()) {
    case Type::Undefined:
    case Type::Null:
      return version >= 7 ? std::numeric_limits<double>::quiet_NaN() : 0.0;
    case Type::Boolean: return v.boolean() ? 1 : 0;
    case Type::Number: return v.number();
    case Type::String: return String_To_Number(v.string(), version);
    case Type::Object: return std::numeric_limits<double>::quiet_NaN();
  }
  return 0;
}

Text To_String(const Value& v, int version) {
  switch (v.type()) {
    case Type::Undefined: return version >= 7 ? u"undefined" : u"";
    case Type::Null: return u"null";
    case Type::Boolean: return v.boolean() ? u"true" : u"false";
    case Type::Number: return Number_To_String(v.number());
    case Type::String: return v.string();
    case Type::Object: return u"[object Object]";
  }
  return {};
}

bool To_Boolean(const Value& v, int version) {
  switch (v.type()) {
    case Type::Undefined:
    case Type::Null: return false;
    case Type::Boolean: return v.boolean();
    case Type::Number: return v.number() != 0 && !std::isnan(v.number());
    case Type::String:
      if (version >= 7) return !v.string().empty();
      {
        const double d = String_To_Number(v.string(), version);
        return d != 0 && !std::isnan(d);
      }
    case Type::Object: return true;
  }
  return false;
}

Text From_Utf8(std::string_view s) {
  Text out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp;
    std::size_t len;
    if (c < 0x80) cp = c, len = 1;
    else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, len = 2;
    else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, len = 3;
    else if ((c & 0xF8) == 0xF0) cp = c & 0x07, len = 4;
    else {
      out += u'\xFFFD';
      ++i;
      continue;
    }
    if (i + len > s.size()) {
      out += u'\xFFFD';
      ++i;
      continue;
    }
    bool ok = true;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out += u'\xFFFD';
      ++i;
      continue;
    }
    i += len;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string To_Utf8(Text_View s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::uint32_t cp = s[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
      ++i;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

Text From_Bytes(std::string_view s) {
  Text out;
  out.reserve(s.size());
  for (char c : s) out += static_cast<char16_t>(static_cast<unsigned char>(c));
  return out;
}

Text From_Ascii(std::string_view s) { return From_Bytes(s); }

Text Fold_Case(Text_View s) {
  Text out(s);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
  return out;
}

bool Equal_Folded(Text_View a, Text_View b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char16_t>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace tivolda::flash::script
