// The steps that make one game, shared by the single and the batch build:
// build paths, introduction file, player source, resource script, compile.
#pragma once

#include "build_settings.hpp"
#include "compile_game.hpp"
#include "compiler_output.hpp"
#include "intro_file.hpp"
#include "temp_intro_files.hpp"

#include <cstdint>
#include <string>

namespace tivolda {

// The largest game a player carries and plays, in bytes. Measured under
// Wine with a generated player (plain variant, Flash control and web views
// loaded, sparse games): once the game is written at the switch, its
// process maps the game a second time and allocates a block of the game's
// size beside that view for games up to 448 MB; at 500 MB it still maps the
// view or allocates the block, not both; above 512 MB the program cannot be
// compiled at all. Half of that room, 256 MB, leaves the control a view of
// the movie and as much again for what it makes of it.
inline constexpr std::uint64_t kLargestGameBytes = std::uint64_t{256} << 20;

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
// form, every path within the system's length limit, a game file of at most
// kLargestGameBytes, and no file of the user's own where the build would
// write and then delete its files; a game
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
