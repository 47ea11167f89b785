// UTF-8 and UTF-16 conversions, replacing what is broken with U+FFFD.
#include "unicode.hpp"

namespace tivolda::flash {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

void Append_Utf16(std::u16string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = kReplacement;
  if (c >= 0x10000) {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(c));
  }
}

namespace {

void Append_Utf8(std::string& out, char32_t c) {
  const auto put = [&out](unsigned v) { out.push_back(static_cast<char>(v)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::u16string Utf16_From_Utf8(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    char32_t c = 0, least = 0;
    if (lead < 0x80) {
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, c = lead & 0x07, least = 0x10000;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    std::size_t taken = 1;
    bool broken = false;
    for (; taken <= extra; ++taken) {
      if (i + taken >= s.size() || (static_cast<unsigned char>(s[i + taken]) & 0xC0) != 0x80) {
        broken = true;
        break;
      }
      c = (c << 6) | (static_cast<unsigned char>(s[i + taken]) & 0x3F);
    }
    i += taken;
    if (broken || c < least || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = kReplacement;
    Append_Utf16(out, c);
  }
  return out;
}

std::string Utf8_From_Utf16(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const Code_Point cp = Code_Point_At(s, i);
    Append_Utf8(out, cp.value);
    i += cp.units;
  }
  return out;
}

Code_Point Code_Point_At(std::u16string_view s, std::size_t at) {
  const char32_t u = s[at];
  if (u >= 0xD800 && u < 0xDC00) {
    if (at + 1 < s.size() && s[at + 1] >= 0xDC00 && s[at + 1] < 0xE000)
      return {0x10000 + ((u - 0xD800) << 10) + (s[at + 1] - 0xDC00u), 2};
    return {kReplacement, 1};
  }
  if (u >= 0xDC00 && u < 0xE000) return {kReplacement, 1};
  return {u, 1};
}

}  // namespace tivolda::flash
