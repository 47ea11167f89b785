// The player source of one game: the fixed prologue, the generated settings
// constants, the generated data section that embeds every media file by its
// path, and the fixed body, in the skin or the plain variant.
#pragma once

#include "refusal.hpp"

#include <string>
#include <string_view>

namespace tivolda {

// The settings page's fields as a build reads them, as ANSI text.
struct Player_Settings {
  std::string logo_link;               // WebSite: Home_Page$
  std::string website_name;            // first half of Program_Title$
  std::string new_game_url;            // New_Game_URL
  std::string hot_game_url;            // Hot_Game_URL
  std::string game_list_url;           // Game_List_URL
  std::string discuss_url;             // Discuss_URL
  std::string ad_url;                  // AD_URL
  std::string request_parameter_name;  // Request_Parameter_Name: RequestName$
  std::string wait_time;               // Wait_Time, as typed
  std::string ad_flash_file;           // AD_Flash_File, full path
  std::string click_sound_file;        // Click_Sound_File
  std::string logo_file;               // Logo_File
  bool use_skin = false;               // the use-skin check box
  std::string skin_library;            // Skin_Library
  std::string skin_path;               // Skin_Path, joined to the skin file without a separator
  std::string skin_file;               // the selected entry of the skin list
};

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
// followed by two line breaks, in UTF-8. Refuses a wait time that is not a
// whole number or is negative, and a value that is not valid ANSI text.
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
