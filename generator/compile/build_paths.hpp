// Every path of one game's build, formed from the game file's path: the
// intermediate files beside the game (player source, resource script, log,
// build batch file) and the program the compiler makes.
//
// Paths are ANSI text. A "\" is a separator only where it starts a character:
// the trail byte of a double-byte character may have the same value.
#pragma once

#include "bracketed_title.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tivolda {

// Where finished programs go (setting "Output": "0" and "1").
enum class Output_Mode { Same_As_Source, Output_Folder };

struct Build_Paths {
  std::string player_source;    // stem + "pb"
  std::string batch_file;       // stem + "make.bat"
  std::string log;              // stem + "log"
  std::string resource_script;  // stem + "rc"
  std::string program;          // stem + "exe", or in the output folder
  std::string game_folder;      // the game file's folder, with its "\"
  std::string program_folder;   // the program's folder, with its "\"
};

// Creates one folder level, or finds it there already. Returns whether the
// folder exists afterwards.
using Make_Folder_Level = std::function<bool(const std::string& ansi_path)>;

// The game file's path cut after its last "." (C:\games\a.b.swf gives
// C:\games\a.b.). A file name without any "." gets one added, so that the
// intermediate files stay beside the game.
std::string Build_Stem_Of(std::string_view game_file,
                          LeadBytePredicate is_lead = Is_System_Lead_Byte);

// The folder levels to create for an output folder, parents first, the full
// folder last; the drive ("C:\") or share ("\\server\share") is not a level.
// Doubled separators name no extra level.
std::vector<std::string> Output_Folder_Levels(std::string_view output_folder,
                                              LeadBytePredicate is_lead = Is_System_Lead_Byte);

// The paths of one game. In the output-folder mode the program is the output
// folder text + "\" + the game identifier + ".exe" (with the folder text
// "C:\Release\" that is C:\Release\\a.b.exe, which Windows reads as one
// separator), and the folder is first created level by level through
// make_level; the first level that cannot be made ends the creation.
Build_Paths Derive_Build_Paths(std::string_view game_file, Output_Mode mode,
                               std::string_view output_folder, std::string_view game_id,
                               const Make_Folder_Level& make_level,
                               LeadBytePredicate is_lead = Is_System_Lead_Byte);

}  // namespace tivolda
