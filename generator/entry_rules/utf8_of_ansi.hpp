// ANSI text as UTF-8, for the one file the generator writes in UTF-8: the
// player source; and the generator's own UTF-8 texts in ANSI.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tivolda {

// The UTF-8 form of text in the system's ANSI code page (code page 936
// outside Windows); nothing when the text is not valid in that code page
// (a lead byte without its trail byte, a byte the code page leaves unused).
std::optional<std::string> Utf8_Of_Ansi(std::string_view ansi);

// The system's ANSI form of UTF-8 text (code page 936 outside Windows), for
// the generator's own texts; a character the code page lacks becomes "?".
std::string Ansi_Of_Utf8(std::string_view utf8);

}  // namespace tivolda
