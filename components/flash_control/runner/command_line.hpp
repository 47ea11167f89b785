// flashrun's command line, read by one table of its options:
//   flashrun [options] MOVIE
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tivolda::flash {

struct Run_Options {
  std::string movie;
  long frames = 10;
  std::optional<int> width, height;
  std::optional<std::string> shot, shots, trace, input, audio;
};

struct Command_Line {
  std::optional<Run_Options> options;  // none: bad usage (error says why) or help asked
  std::string error;
  bool help = false;
};

Command_Line Parse_Command_Line(const std::vector<std::string>& args);

// What `flashrun --help` prints and bad usage shows after its error.
extern const char* const kUsage;

}  // namespace tivolda::flash
