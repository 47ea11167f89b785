// UTF-8 and UTF-16, the two encodings of a unicode program: UTF-8 in a
// source file that starts with its byte-order mark, UTF-16 in memory.
#pragma once

#include <string>
#include <string_view>

namespace pbc {

// The three bytes that mark a UTF-8 source file.
bool Has_Utf8_Bom(std::string_view bytes);
std::string_view Without_Utf8_Bom(std::string_view bytes);

// A malformed sequence becomes U+FFFD.
std::u16string Utf8_To_Utf16(std::string_view utf8);
// An unpaired surrogate becomes U+FFFD.
std::string Utf16_To_Utf8(std::u16string_view utf16);

}  // namespace pbc
