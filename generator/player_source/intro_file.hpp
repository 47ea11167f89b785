// The introduction file that a player source embeds, and the game title of
// a batch row.
#pragma once

#include "bracketed_title.hpp"
#include "temp_intro_files.hpp"

#include <string>

namespace tivolda {

enum class Build_Mode { Single, Batch };

// Single build: writes `text` unchanged into temp_folder + game_id + ".htm"
// (temp_folder ends with "\") and returns that path. Batch build: returns
// the .htm of the same base name beside the game when it exists, untouched;
// otherwise writes `text` (the row's title) to the temporary path as above.
// A file written is remembered in `written`.
std::string Prepare_Intro_File(Build_Mode mode, const std::string& game_file, const std::string& game_id,
                               const std::string& text, const std::string& temp_folder,
                               Temp_Intro_Files& written);

// The bracketed title of the introduction file's first line, or the row's
// title when it has none.
std::string Batch_Title(const std::string& intro_path, const std::string& row_title,
                        LeadBytePredicate is_lead = Is_System_Lead_Byte);

}  // namespace tivolda
