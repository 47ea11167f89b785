// The build batch file beside a game, in its two forms. The compile form runs
// the compiler in the game's folder with its output going into the log; the
// delete form removes the intermediate files, itself last.
//
// Every path stands between double quotes with each "%" doubled, so that the
// command interpreter takes it whole and literally: blanks, "&", "^", "(",
// ")", "%" and double-byte characters alike. A Windows path holds no double
// quote. Lines end with CR LF; the text is ANSI bytes, as the paths are.
#pragma once

#include "build_paths.hpp"

#include <string>
#include <string_view>

namespace tivolda {

// A path as the batch file writes it: "C:\100% sure\a.pb" gives
// "\"C:\\100%% sure\\a.pb\"".
std::string Batch_Quoted(std::string_view path);

// "cd " + game folder, then the compiler's command line: compiler folder +
// "PBCompiler.exe", player source, /EXE program, /RESOURCE resource script,
// /ICON icon, "> " log. The compiler folder ends with its "\".
std::string Compile_Batch_Text(const Build_Paths& paths, std::string_view compiler_folder,
                               std::string_view icon);

// "del " + player source, resource script, log, and the batch file itself.
std::string Delete_Batch_Text(const Build_Paths& paths);

}  // namespace tivolda
