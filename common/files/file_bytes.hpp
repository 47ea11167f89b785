// Whole files by narrow paths, bytes exactly as they are (no line-break
// translation), portable: C's stdio, without the C++ streams and the locale
// machinery they bring. On Windows the C runtime reads narrow paths in the
// system's ANSI code page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tivolda {

// The whole file; nothing when it cannot be opened or read.
std::optional<std::string> Read_File_Bytes(const std::string& path);

// The bytes before the file's first CR or LF (all of it without one); empty
// when it cannot be read.
std::string Read_First_Line(const std::string& path);

// Creates the file or empties an existing one, then writes the bytes.
// False when it cannot be opened or not every byte was written.
bool Write_File_Bytes(const std::string& path, std::string_view bytes);

// Appends the bytes at the end of an existing file in one write.
bool Append_File_Bytes(const std::string& path, std::string_view bytes);

// Whether a file of that name can be opened for reading.
bool File_Exists(const std::string& path);

}  // namespace tivolda
