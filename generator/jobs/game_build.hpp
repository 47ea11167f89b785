// The steps that make one game, shared by the single and the batch build:
// build paths, introduction file, player source, resource script, compile.
#pragma once

#include "build_settings.hpp"
#include "compile_game.hpp"
#include "compiler_output.hpp"
#include "intro_file.hpp"
#include "temp_intro_files.hpp"

#include <string>

namespace tivolda {

struct Game_Request {
  Build_Mode mode = Build_Mode::Single;
  std::string game_file;   // full path of the .swf
  std::string title;       // single: the title field; batch: the row's title
  std::string intro_text;  // single: the introduction field; batch: unused (the row's title serves)
  // The first of the texts above that has a character without an ANSI form
  // (by the caption of its field), or empty; such a game is not built.
  std::wstring unwritable_field;
};

struct Game_Outcome {
  bool built = false;          // this build's compile wrote the program
  std::string program_folder;  // folder of the program path, with its "\"
  std::wstring problem;        // why nothing was written, when a check refused the game
};

// Where a build's pieces come from besides the request.
struct Game_Build_Context {
  const Build_Settings& settings;
  std::string temp_folder;  // the system's temporary folder, ending with "\"
  Temp_Intro_Files& temp_intro_files;
  Compiler_Output& output;
  const Compile_Timing& timing;
  Compile_Times* times = nullptr;  // where the compile's time went, when wanted
};

// Runs the steps for one game. Before anything is written the game is
// checked: no empty game path or output folder, every text with an ANSI
// form, every path within the system's length limit, and no file of the
// user's own where the build would write and then delete its files; a game
// that fails a check gets its problem in the outcome and touches nothing. A
// writer that refuses a value writes nothing. Either reason, naming the field
// or the file, goes to the output and the game counts as not built. The
// batch build's texts follow one more line break.
Game_Outcome Build_Game(const Game_Request& request, const Game_Build_Context& context);

// The paths of a game's build, without making any folder.
Build_Paths Planned_Paths_Of(const std::string& game_file, const Build_Settings& settings);

// The system's temporary folder in the ANSI code page, with its "\".
std::string System_Temp_Folder();

}  // namespace tivolda
