// The player source of one game: the fixed prologue, the generated settings
// constants, the generated data section that embeds every media file by its
// path, and the fixed body, in the skin or the plain variant. The settings
// (Player_Settings) and their constants come from the portal table.
#pragma once

#include "portal_fields.hpp"
#include "refusal.hpp"

#include <string>
#include <string_view>

namespace tivolda {

// One game as the writer takes it.
struct Player_Game {
  std::string game_file;   // full path of the .swf
  std::string title;       // the game title
  std::string intro_file;  // the introduction file to embed
};

// The player source is UTF-8 with a byte-order mark, as a unicode compiler
// reads string literals and file names beyond ASCII only from such a file.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// A PureBasic string expression whose value is the UTF-8 text `value`: the
// text between double quotes, with each double quote and each character
// below 32 joined in as Chr(code), so that no value can end its string early
// or start a new line of code.
std::string Quoted_Constant(std::string_view utf8_value);

// One line break, then "Name = value" for every settings constant, each
// followed by two line breaks, in UTF-8: the portal table's constants of
// every build in its order, the game's Flash_ID$, then those of a build
// with skin. Refuses a wait time that is not a whole number or is negative,
// and a value that is not valid ANSI text.
Generated_Text Settings_Constants_Text(const Player_Settings& settings, const Player_Game& game);

// "DataSection" and one IncludeBinary block per media file, the paths in
// UTF-8. Refuses a path that is not valid ANSI text or that holds a double
// quote or a character below 32.
Generated_Text Data_Section_Text(const Player_Settings& settings, const Player_Game& game);

// The whole player source as Write_Player_Source writes it: the byte-order
// mark, then the text.
Generated_Text Player_Source_Text(const Player_Settings& settings, const Player_Game& game);

// Creates (or replaces) the file with the byte-order mark and the variant's
// prologue, then appends the settings constants, the data section and the
// body in one write.
// Writes nothing when a value is refused.
Write_Outcome Write_Player_Source(const std::string& source_path, const Player_Game& game,
                                  const Player_Settings& settings);

}  // namespace tivolda
