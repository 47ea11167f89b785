// The one crossing between the generator's text (bytes in the system ANSI
// code page, as it is read from and written to files) and the UTF-16 text
// that Win32 controls speak. Always the system's code page, never a fixed one.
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

}  // namespace tivolda
