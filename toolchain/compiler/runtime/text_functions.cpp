#include "text_functions.hpp"

#include "builtin_values.hpp"

#include "utf_text.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pbc {

std::u16string Ascii_Text(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::u16string Number_Text(std::int64_t n) { return Ascii_Text(std::to_string(n)); }

// StrF/StrD without a number of decimals: the shortest form that reads back.
std::u16string Float_Text(double v, int decimals) {
  char buffer[64];
  if (decimals >= 0)
    std::snprintf(buffer, sizeof buffer, "%.*f", std::min(decimals, 30), v);
  else
    std::snprintf(buffer, sizeof buffer, "%.10g", v);
  return Ascii_Text(buffer);
}

namespace {

using Text = std::u16string;

std::string Narrow(const Text& t) { return Utf16_To_Utf8(t); }

Text Arg_Text(const std::vector<Value>& a, std::size_t i) {
  if (i >= a.size()) return Text();
  if (a[i].Is_Text()) return a[i].text;
  if (a[i].kind == Value::Kind::Float) return Float_Text(a[i].real, -1);
  return Number_Text(a[i].number);
}
std::int64_t Arg_Number(const std::vector<Value>& a, std::size_t i, std::int64_t fallback) {
  return i < a.size() ? a[i].As_Number() : fallback;
}

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

Text Folded(Text s, bool no_case) {
  if (no_case)
    for (char16_t& c : s) c = Lower(c);
  return s;
}

Text Trim_Side(const Text& s, const Text& what, bool left, bool right) {
  const Text w = what.empty() ? Text(u" ") : what.substr(0, 1);
  std::size_t first = 0, last = s.size();
  if (left)
    while (first < last && s[first] == w[0]) ++first;
  if (right)
    while (last > first && s[last - 1] == w[0]) --last;
  return s.substr(first, last - first);
}

Text Substring(const std::string& n, const Text& s, const std::vector<Value>& a) {
  const auto size = static_cast<std::int64_t>(s.size());
  if (n == "left") {
    const std::int64_t k = std::max<std::int64_t>(0, std::min(size, Arg_Number(a, 1, 0)));
    return s.substr(0, static_cast<std::size_t>(k));
  }
  if (n == "right") {
    const std::int64_t k = std::max<std::int64_t>(0, std::min(size, Arg_Number(a, 1, 0)));
    return s.substr(static_cast<std::size_t>(size - k));
  }
  const std::int64_t start = std::max<std::int64_t>(1, Arg_Number(a, 1, 1));
  if (start > size) return Text();
  const std::int64_t rest = size - (start - 1);
  const std::int64_t k = a.size() > 2 ? std::max<std::int64_t>(0, std::min(rest, a[2].As_Number())) : rest;
  return s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(k));
}

Text Radix_Text(std::uint64_t v, unsigned radix) {
  if (v == 0) return u"0";
  Text out;
  while (v != 0) {
    const unsigned d = static_cast<unsigned>(v % radix);
    out.insert(out.begin(), static_cast<char16_t>(d < 10 ? u'0' + d : u'A' + d - 10));
    v /= radix;
  }
  return out;
}

}  // namespace

std::optional<Value> Text_Function(const std::string& n, const std::vector<Value>& a) {
  auto text = [&](std::size_t i) { return Arg_Text(a, i); };
  auto num = [&](std::size_t i, std::int64_t fallback = 0) { return Arg_Number(a, i, fallback); };
  if (n == "str") return Value::Of_Text(Number_Text(num(0)));
  if (n == "strf" || n == "strd") return Value::Of_Text(Float_Text(a[0].As_Float(), a.size() > 1 ? static_cast<int>(num(1)) : -1));
  if (n == "val") return Value::Of(std::strtoll(Narrow(text(0)).c_str(), nullptr, 10));
  if (n == "valf" || n == "vald") return Value::Of_Float(std::strtod(Narrow(text(0)).c_str(), nullptr));
  if (n == "hex" || n == "bin") {
    std::uint64_t v = static_cast<std::uint64_t>(num(0));
    const std::int64_t type = num(1, values::kPB_Quad);  // the type whose bits are shown
    if (type == values::kPB_Byte || type == values::kPB_Ascii) v &= 0xFF;
    else if (type == values::kPB_Word || type == values::kPB_Unicode || type == values::kPB_Character) v &= 0xFFFF;
    else if (type == values::kPB_Long || (type == values::kPB_Integer && sizeof(void*) == 4)) v &= 0xFFFFFFFF;
    return Value::Of_Text(Radix_Text(v, n == "hex" ? 16 : 2));
  }
  if (n == "len") return Value::Of(static_cast<std::int64_t>(text(0).size()));
  if (n == "chr") {
    const std::int64_t c = num(0);
    if (c < 0 || c > 0x10FFFF) return Value::Of_Text(Text());
    if (c < 0x10000) return Value::Of_Text(Text(1, static_cast<char16_t>(c)));
    const std::int64_t v = c - 0x10000;
    return Value::Of_Text(Text{static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))});
  }
  if (n == "asc") return Value::Of(text(0).empty() ? 0 : text(0)[0]);
  if (n == "left" || n == "right" || n == "mid") return Value::Of_Text(Substring(n, text(0), a));
  if (n == "ucase" || n == "lcase") {
    Text s = text(0);
    for (char16_t& c : s) c = n == "ucase" ? Upper(c) : Lower(c);
    return Value::Of_Text(s);
  }
  if (n == "trim") return Value::Of_Text(Trim_Side(text(0), text(1), true, true));
  if (n == "ltrim") return Value::Of_Text(Trim_Side(text(0), text(1), true, false));
  if (n == "rtrim") return Value::Of_Text(Trim_Side(text(0), text(1), false, true));
  if (n == "space")
    return Value::Of_Text(Text(static_cast<std::size_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(num(0), 1 << 24))), u' '));
  if (n == "lset" || n == "rset") {
    const Text s = text(0), pad = a.size() > 2 ? text(2).substr(0, 1) : Text(u" ");
    const auto width = static_cast<std::size_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(num(1), 1 << 24)));
    if (s.size() >= width) return Value::Of_Text(s.substr(0, width));
    const Text fill(width - s.size(), pad.empty() ? u' ' : pad[0]);
    return Value::Of_Text(n == "lset" ? s + fill : fill + s);
  }
  if (n == "findstring") {
    const bool no_case = num(3) == 1;
    const Text s = Folded(text(0), no_case), find = Folded(text(1), no_case);
    const std::int64_t start = std::max<std::int64_t>(1, num(2, 1));
    if (find.empty() || static_cast<std::uint64_t>(start - 1) > s.size()) return Value::Of(0);
    const auto at = s.find(find, static_cast<std::size_t>(start - 1));
    return Value::Of(at == Text::npos ? 0 : static_cast<std::int64_t>(at) + 1);
  }
  if (n == "replacestring") {
    const Text s = text(0), find = text(1), with = text(2);
    if (find.empty()) return Value::Of_Text(s);
    const bool no_case = num(3) == 1;
    const Text hay = Folded(s, no_case), needle = Folded(find, no_case);
    Text out;
    std::size_t pos = 0;
    for (auto at = hay.find(needle); at != Text::npos; at = hay.find(needle, pos)) {
      out += s.substr(pos, at - pos) + with;
      pos = at + find.size();
    }
    return Value::Of_Text(out + s.substr(pos));
  }
  if (n == "countstring") {
    const Text s = text(0), find = text(1);
    if (find.empty()) return Value::Of(0);
    std::int64_t count = 0;
    for (auto at = s.find(find); at != Text::npos; at = s.find(find, at + find.size())) ++count;
    return Value::Of(count);
  }
  if (n == "stringfield") {
    const Text s = text(0), sep = text(2);
    std::int64_t index = num(1);
    if (index < 1 || sep.empty()) return Value::Of_Text(index == 1 ? s : Text());
    std::size_t pos = 0;
    while (--index > 0) {
      const auto at = s.find(sep, pos);
      if (at == Text::npos) return Value::Of_Text(Text());
      pos = at + sep.size();
    }
    const auto end = s.find(sep, pos);
    return Value::Of_Text(s.substr(pos, end == Text::npos ? Text::npos : end - pos));
  }
  if (n == "getpathpart" || n == "getfilepart" || n == "getextensionpart") {
    const Text path = text(0);
    const auto slash = path.find_last_of(u"\\/");
    const Text file = slash == Text::npos ? path : path.substr(slash + 1);
    if (n == "getpathpart") return Value::Of_Text(slash == Text::npos ? Text() : path.substr(0, slash + 1));
    const auto dot = file.find_last_of(u'.');
    if (n == "getextensionpart") return Value::Of_Text(dot == Text::npos ? Text() : file.substr(dot + 1));
    const bool no_extension = num(1) != 0;  // #PB_FileSystem_NoExtension
    return Value::Of_Text(no_extension && dot != Text::npos ? file.substr(0, dot) : file);
  }
  if (n == "reversestring") {
    Text s = text(0);
    std::reverse(s.begin(), s.end());
    return Value::Of_Text(s);
  }
  return std::nullopt;
}

}  // namespace pbc
