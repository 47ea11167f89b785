// The compile of one game: the build batch file runs the compiler hidden,
// the compiler's log goes to the output, and a second run of the batch file
// deletes the intermediate files (player source, resource script, log and
// the batch file itself), leaving only the program.
#pragma once

#include "build_paths.hpp"
#include "compile_timing.hpp"
#include "compiler_output.hpp"

#include <chrono>
#include <string_view>

namespace tivolda {

// A batch build separates the logs of its games by one line break more.
enum class Log_Lead { None, Line_Break };

// Compiles one game: writes the compile form of the batch file and starts it
// hidden in the game's folder; pauses; waits for the run's end; writes the
// delete form; appends the framed log to the output; runs the delete run
// hidden and waits (within the same limit) for its end, so that on return
// only the program is left and the same game can be compiled again at once.
//
// Returns true only when this compile wrote the program file: a compiler
// that failed, is missing or could not write the program gives false, its
// log shown as always, and an older program of the same name does not count.
// Returns false, changing nothing else, when the batch file cannot be written
// or started. Returns false too when the run outlasts the limit: the output
// then says so, and the intermediate files are left where they are.
// When times is given, it receives where the time went.
bool Compile_Game(const Build_Paths& paths, std::string_view compiler_folder,
                  std::string_view icon, Log_Lead lead, Compiler_Output& output,
                  const Compile_Timing& timing = {}, Compile_Times* times = nullptr);

}  // namespace tivolda
