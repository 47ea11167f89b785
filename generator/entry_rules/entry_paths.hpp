// How a game's path splits into folder, file name and base name. Paths are
// ANSI text with "\" separators; the last "\" and the last "." are those of
// the whole path. A "\" counts only where it starts a character: in code
// page 936 the trail byte of a character such as 誠 equals "\".
#pragma once

#include "ansi_bytes.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tivolda {

// Offsets of the "\" characters of a path, stepping over double-byte ones.
std::vector<std::size_t> Backslashes_In(std::string_view path,
                                        LeadBytePredicate is_lead = Is_System_Lead_Byte);

// Offset just after the last "\" (0 when there is none).
std::size_t After_Last_Backslash(std::string_view path, LeadBytePredicate is_lead = Is_System_Lead_Byte);

// The text after the last "\" (the whole path when there is none).
std::string File_Name_Of(std::string_view path, LeadBytePredicate is_lead = Is_System_Lead_Byte);

// The text up to and including the last "\" (empty when there is none).
std::string Folder_Of(std::string_view path, LeadBytePredicate is_lead = Is_System_Lead_Byte);

// The text after the last "\" and before the last "."; when no "." follows
// the last "\", the whole file name. It is also the game identifier.
std::string Base_Name_Of(std::string_view path, LeadBytePredicate is_lead = Is_System_Lead_Byte);

// The introduction file beside a game: same folder, same base name, ".htm".
std::string Intro_File_Of(std::string_view game_path, LeadBytePredicate is_lead = Is_System_Lead_Byte);

}  // namespace tivolda
