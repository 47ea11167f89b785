// A game's title, as its introduction file gives it: the text between the
// first "【" and the first "】" of the file's first line.
#pragma once

#include "ansi_bytes.hpp"

#include <string>
#include <string_view>

namespace tivolda {

// The title in one line of ANSI text. The marks are matched as whole
// characters, stepping over double-byte characters, so that the trail byte
// of one character and the lead byte of the next never read as a mark.
// Empty when a mark is missing or "】" comes first.
std::string Bracketed_Title_In(std::string_view line, LeadBytePredicate is_lead);

// The first line of a file, without its line break (CR LF, LF or CR).
// Empty when the file cannot be opened.
std::string First_Line_Of(const std::string& path);

// Bracketed_Title_In of the file's first line; empty when it cannot be opened.
std::string Bracketed_Title_Of(const std::string& intro_path,
                               LeadBytePredicate is_lead = Is_System_Lead_Byte);

}  // namespace tivolda
