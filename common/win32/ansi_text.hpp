// The crossings between UTF-16, which Win32 speaks, and the byte encodings
// our files and programs use: the system ANSI code page (always the
// system's, never a fixed one) and UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tivolda {

// UTF-16 to the system ANSI code page. A character without an ANSI form
// becomes the code page's default character.
std::string To_Ansi(std::wstring_view wide);

// UTF-16 to the system ANSI code page, only when every character has an
// ANSI form that reads back as the same character; nothing otherwise.
std::optional<std::string> To_Ansi_Exactly(std::wstring_view wide);

// System ANSI code page to UTF-16.
std::wstring From_Ansi(std::string_view ansi);

// UTF-16 to UTF-8 and back; what is not valid becomes U+FFFD.
std::string To_Utf8(std::wstring_view wide);
std::wstring From_Utf8(std::string_view utf8);

}  // namespace tivolda
