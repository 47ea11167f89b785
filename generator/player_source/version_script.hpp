// The resource script with the version information of one player: 26 lines,
// CR LF between them and none after the last, ANSI text.
#pragma once

#include "bracketed_title.hpp"
#include "refusal.hpp"

#include <string>
#include <string_view>

namespace tivolda {

// The text between the double quotes of a resource-script string: double
// quotes and backslashes doubled, characters below 32 as octal escapes.
// Double-byte characters pass whole, so a trail byte that equals "\" stays
// as it is; a lead byte without its trail byte becomes an octal escape, and
// so do a "\" or a double quote right after a trail byte "\", which a
// resource compiler that does not pair bytes would read as an escape.
std::string Resource_String(std::string_view value, LeadBytePredicate is_lead = Is_System_Lead_Byte);

// Refuses a version text holding anything but digits, commas, blanks and dots.
Generated_Text Version_Script_Text(std::string_view title, std::string_view version, std::string_view company,
                                   LeadBytePredicate is_lead = Is_System_Lead_Byte);

// Writes the script, replacing any existing file. `written` says whether
// every byte reached the file; nothing is written when the version is refused.
Write_Outcome Write_Version_Script(const std::string& path, std::string_view title, std::string_view version,
                                   std::string_view company);

}  // namespace tivolda
