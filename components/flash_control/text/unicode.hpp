// Conversions between the encodings text arrives in: UTF-8 (the model's
// strings), UTF-16 (what scripts hold and edit fields store) and code
// points (what fonts are asked for). Damaged input never fails: a broken
// sequence becomes U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tivolda::flash {

std::u16string Utf16_From_Utf8(std::string_view utf8);
std::string Utf8_From_Utf16(std::u16string_view utf16);
// Appends a code point; one that is not a character's (a surrogate, or past
// U+10FFFF) as U+FFFD.
void Append_Utf16(std::u16string& out, char32_t c);

// The code point at `at` in UTF-16 text and how many units it takes (1 or 2).
struct Code_Point {
  char32_t value = 0;
  std::size_t units = 1;
};
Code_Point Code_Point_At(std::u16string_view text, std::size_t at);

}  // namespace tivolda::flash
