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
};

struct Game_Outcome {
  bool built = false;          // the compile was started and ran to its end
  std::string program_folder;  // folder of the program path, with its "\"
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

// Runs the steps for one game. A writer that refuses a value writes nothing;
// its reason, naming the field, goes to the output and the game counts as
// not built. The batch build's texts follow one more line break.
Game_Outcome Build_Game(const Game_Request& request, const Game_Build_Context& context);

// The system's temporary folder in the ANSI code page, with its "\".
std::string System_Temp_Folder();

}  // namespace tivolda
