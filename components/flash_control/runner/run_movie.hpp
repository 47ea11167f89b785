// A whole flashrun: the command line read, the movie played frame by frame
// in virtual time with the scripted input, its pictures, trace lines and
// sound written. Deterministic: the same movie and options give the same
// output. Gives the exit status (0 played, 1 not a movie or unreadable, 2
// bad usage); messages go to `err`, the trace (without --trace) to `out`.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tivolda::flash {

int Run_Flashrun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tivolda::flash
