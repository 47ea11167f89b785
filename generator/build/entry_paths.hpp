// How a game's path splits into folder, file name and base name. Paths are
// ANSI text with "\" separators; the last "\" and the last "." are those of
// the whole path.
#pragma once

#include <string>
#include <string_view>

namespace tivolda {

// The text after the last "\" (the whole path when there is none).
std::string File_Name_Of(std::string_view path);

// The text up to and including the last "\" (empty when there is none).
std::string Folder_Of(std::string_view path);

// The text after the last "\" and before the last "."; when no "." follows
// the last "\", the whole file name. It is also the game identifier.
std::string Base_Name_Of(std::string_view path);

// The introduction file beside a game: same folder, same base name, ".htm".
std::string Intro_File_Of(std::string_view game_path);

}  // namespace tivolda
