// A game's title as the generator first shows it: the bracketed title of its
// introduction file, or else its base name.
#pragma once

#include <string>

namespace tivolda {

// The system's test for the first byte of a double-byte ANSI character.
bool Is_System_Lead_Byte(unsigned char byte);

std::wstring Title_Of_Game(const std::wstring& game_path);

// The introduction file beside the game (same folder and base name, ".htm").
std::wstring Intro_File_Of_Game(const std::wstring& game_path);

}  // namespace tivolda
