// Checks that tests apply to the generator's written text: code page 936
// bytes, CR LF line breaks.
#pragma once

#include <cstddef>
#include <string_view>

namespace tivolda::testing {

// Code page 936 as the generator writes it: single bytes below 0x80, or a
// lead byte 81..FE with a trail byte 40..FE other than 7F.
inline bool is_cp936(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) continue;
    if (b == 0x80 || b == 0xFF || i + 1 == text.size()) return false;
    const auto t = static_cast<unsigned char>(text[++i]);
    if (t < 0x40 || t == 0x7F || t == 0xFF) return false;
  }
  return true;
}

// Every line break is CR LF; no lone CR or LF.
inline bool crlf_only(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
  }
  return true;
}

}  // namespace tivolda::testing
