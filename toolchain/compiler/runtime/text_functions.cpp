#include "text_functions.hpp"

#include "builtin_call.hpp"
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

// Hex() and Bin(): the bits of the type given (a quad without one).
Value Radix(const Builtin_Call& c, unsigned radix) {
  std::uint64_t v = static_cast<std::uint64_t>(c.Number(0));
  const std::int64_t type = c.Number(1, values::kPB_Quad);
  if (type == values::kPB_Byte || type == values::kPB_Ascii) v &= 0xFF;
  else if (type == values::kPB_Word || type == values::kPB_Unicode || type == values::kPB_Character) v &= 0xFFFF;
  else if (type == values::kPB_Long || (type == values::kPB_Integer && sizeof(void*) == 4)) v &= 0xFFFFFFFF;
  return Value::Of_Text(Radix_Text(v, radix));
}

// Left() and Right(): count characters from one end.
Value Side(const Builtin_Call& c, bool left) {
  const Text s = c.Text(0);
  const auto size = static_cast<std::int64_t>(s.size());
  const std::int64_t k = std::max<std::int64_t>(0, std::min(size, c.Number(1, 0)));
  return Value::Of_Text(left ? s.substr(0, static_cast<std::size_t>(k)) : s.substr(static_cast<std::size_t>(size - k)));
}

Value Case_Of(const Builtin_Call& c, char16_t (*change)(char16_t)) {
  Text s = c.Text(0);
  for (char16_t& ch : s) ch = change(ch);
  return Value::Of_Text(s);
}

// LSet() and RSet(): padded or cut to the width.
Value Padded(const Builtin_Call& c, bool left) {
  const Text s = c.Text(0), pad = c.args.size() > 2 ? c.Text(2).substr(0, 1) : Text(u" ");
  const auto width = static_cast<std::size_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(c.Number(1), 1 << 24)));
  if (s.size() >= width) return Value::Of_Text(s.substr(0, width));
  const Text fill(width - s.size(), pad.empty() ? u' ' : pad[0]);
  return Value::Of_Text(left ? s + fill : fill + s);
}

// The parts of a path: its folder (with the last '\'), its file.
struct Path_Parts {
  Text folder, file;
  explicit Path_Parts(const Text& path) {
    const auto slash = path.find_last_of(u"\\/");
    folder = slash == Text::npos ? Text() : path.substr(0, slash + 1);
    file = slash == Text::npos ? path : path.substr(slash + 1);
  }
};

}  // namespace

std::u16string As_Text(const Value& v) {
  if (v.Is_Text()) return v.text;
  if (v.kind == Value::Kind::Float) return Float_Text(v.real, -1);
  return Number_Text(v.number);
}

Value Builtin_Str(const Builtin_Call& c) { return Value::Of_Text(Number_Text(c.Number(0))); }
Value Builtin_StrF(const Builtin_Call& c) {
  return Value::Of_Text(Float_Text(c.args[0].As_Float(), c.args.size() > 1 ? static_cast<int>(c.Number(1)) : -1));
}
Value Builtin_StrD(const Builtin_Call& c) { return Builtin_StrF(c); }
Value Builtin_Val(const Builtin_Call& c) { return Value::Of(std::strtoll(Narrow(c.Text(0)).c_str(), nullptr, 10)); }
Value Builtin_ValF(const Builtin_Call& c) { return Value::Of_Float(std::strtod(Narrow(c.Text(0)).c_str(), nullptr)); }
Value Builtin_ValD(const Builtin_Call& c) { return Builtin_ValF(c); }
Value Builtin_Hex(const Builtin_Call& c) { return Radix(c, 16); }
Value Builtin_Bin(const Builtin_Call& c) { return Radix(c, 2); }
Value Builtin_Len(const Builtin_Call& c) { return Value::Of(static_cast<std::int64_t>(c.Text(0).size())); }
Value Builtin_Left(const Builtin_Call& c) { return Side(c, true); }
Value Builtin_Right(const Builtin_Call& c) { return Side(c, false); }
Value Builtin_Mid(const Builtin_Call& c) {
  const Text s = c.Text(0);
  const auto size = static_cast<std::int64_t>(s.size());
  const std::int64_t start = std::max<std::int64_t>(1, c.Number(1, 1));
  if (start > size) return Value::Of_Text(Text());
  const std::int64_t rest = size - (start - 1);
  const std::int64_t k = c.args.size() > 2 ? std::max<std::int64_t>(0, std::min(rest, c.args[2].As_Number())) : rest;
  return Value::Of_Text(s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(k)));
}
Value Builtin_Chr(const Builtin_Call& c) {
  const std::int64_t ch = c.Number(0);
  if (ch < 0 || ch > 0x10FFFF) return Value::Of_Text(Text());
  if (ch < 0x10000) return Value::Of_Text(Text(1, static_cast<char16_t>(ch)));
  const std::int64_t v = ch - 0x10000;
  return Value::Of_Text(Text{static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))});
}
Value Builtin_Asc(const Builtin_Call& c) {
  const Text s = c.Text(0);
  return Value::Of(s.empty() ? 0 : s[0]);
}
Value Builtin_UCase(const Builtin_Call& c) { return Case_Of(c, Upper); }
Value Builtin_LCase(const Builtin_Call& c) { return Case_Of(c, Lower); }
Value Builtin_Trim(const Builtin_Call& c) { return Value::Of_Text(Trim_Side(c.Text(0), c.Text(1), true, true)); }
Value Builtin_LTrim(const Builtin_Call& c) { return Value::Of_Text(Trim_Side(c.Text(0), c.Text(1), true, false)); }
Value Builtin_RTrim(const Builtin_Call& c) { return Value::Of_Text(Trim_Side(c.Text(0), c.Text(1), false, true)); }
Value Builtin_Space(const Builtin_Call& c) {
  return Value::Of_Text(Text(static_cast<std::size_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(c.Number(0), 1 << 24))), u' '));
}
Value Builtin_LSet(const Builtin_Call& c) { return Padded(c, true); }
Value Builtin_RSet(const Builtin_Call& c) { return Padded(c, false); }
Value Builtin_FindString(const Builtin_Call& c) {
  const bool no_case = c.Number(3) == 1;
  const Text s = Folded(c.Text(0), no_case), find = Folded(c.Text(1), no_case);
  const std::int64_t start = std::max<std::int64_t>(1, c.Number(2, 1));
  if (find.empty() || static_cast<std::uint64_t>(start - 1) > s.size()) return Value::Of(0);
  const auto at = s.find(find, static_cast<std::size_t>(start - 1));
  return Value::Of(at == Text::npos ? 0 : static_cast<std::int64_t>(at) + 1);
}
Value Builtin_ReplaceString(const Builtin_Call& c) {
  const Text s = c.Text(0), find = c.Text(1), with = c.Text(2);
  if (find.empty()) return Value::Of_Text(s);
  const bool no_case = c.Number(3) == 1;
  const Text hay = Folded(s, no_case), needle = Folded(find, no_case);
  Text out;
  std::size_t pos = 0;
  for (auto at = hay.find(needle); at != Text::npos; at = hay.find(needle, pos)) {
    out += s.substr(pos, at - pos) + with;
    pos = at + find.size();
  }
  return Value::Of_Text(out + s.substr(pos));
}
Value Builtin_CountString(const Builtin_Call& c) {
  const Text s = c.Text(0), find = c.Text(1);
  if (find.empty()) return Value::Of(0);
  std::int64_t count = 0;
  for (auto at = s.find(find); at != Text::npos; at = s.find(find, at + find.size())) ++count;
  return Value::Of(count);
}
Value Builtin_StringField(const Builtin_Call& c) {
  const Text s = c.Text(0), sep = c.Text(2);
  std::int64_t index = c.Number(1);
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
Value Builtin_GetPathPart(const Builtin_Call& c) { return Value::Of_Text(Path_Parts(c.Text(0)).folder); }
Value Builtin_GetFilePart(const Builtin_Call& c) {
  const Text file = Path_Parts(c.Text(0)).file;
  const auto dot = file.find_last_of(u'.');
  const bool no_extension = c.Number(1) != 0;  // #PB_FileSystem_NoExtension
  return Value::Of_Text(no_extension && dot != Text::npos ? file.substr(0, dot) : file);
}
Value Builtin_GetExtensionPart(const Builtin_Call& c) {
  const Text file = Path_Parts(c.Text(0)).file;
  const auto dot = file.find_last_of(u'.');
  return Value::Of_Text(dot == Text::npos ? Text() : file.substr(dot + 1));
}
Value Builtin_ReverseString(const Builtin_Call& c) {
  Text s = c.Text(0);
  std::reverse(s.begin(), s.end());
  return Value::Of_Text(s);
}

}  // namespace pbc
