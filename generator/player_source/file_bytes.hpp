// Whole-file writes of ANSI bytes, exactly as given (no line-break
// translation). Paths are narrow ANSI text; on Windows the C runtime reads
// them in the system's ANSI code page.
#pragma once

#include <string>
#include <string_view>

namespace tivolda {

// Creates the file or empties an existing one, then writes the bytes.
// False when it cannot be opened or not every byte was written.
bool Write_File_Bytes(const std::string& path, std::string_view bytes);

// Appends the bytes at the end of an existing file in one write.
bool Append_File_Bytes(const std::string& path, std::string_view bytes);

// Whether a file of that name can be opened for reading.
bool File_Exists(const std::string& path);

}  // namespace tivolda
