// A game's title as the generator first shows it: the bracketed title of its
// introduction file, or else its base name.
#pragma once

#include <string>

namespace tivolda {

std::wstring Title_Of_Game(const std::wstring& game_path);

// The introduction file beside the game (same folder and base name, ".htm").
std::wstring Intro_File_Of_Game(const std::wstring& game_path);

}  // namespace tivolda
