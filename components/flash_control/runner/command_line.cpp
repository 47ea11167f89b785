// The options of flashrun, each once in a table with what it sets.
#include "command_line.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>

#include "surface.hpp"

namespace tivolda::flash {

const char* const kUsage =
    "flashrun [options] MOVIE\n"
    "  --frames N   frames to play, default 10 (the first frame is frame 1), in virtual time: each frame as at\n"
    "               the movie's rate, without waiting\n"
    "  --size WxH   the stage drawn at this size (default: the movie's stage in pixels)\n"
    "  --shot FILE  the picture after the last frame, PNG (24-bit RGB)\n"
    "  --shots DIR  every frame's picture, DIR/00001.png, DIR/00002.png, ...\n"
    "  --trace FILE the lines that trace() prints, UTF-8, each ended by LF (default: standard output)\n"
    "  --input FILE scripted input, one event a line, in order: `wait` lets one frame pass (before each frame the\n"
    "               events up to the next `wait` are applied); `mouse_move X Y`, `mouse_down X Y`, `mouse_up X Y`\n"
    "               (stage pixels, left button); `key_down CODE`, `key_up CODE` (the key codes ActionScript's\n"
    "               Key.getCode gives); `char U+XXXX` (a character typed)\n"
    "  --audio FILE the sound the movie played, mixed, as WAV: 44,100 Hz, 16-bit, stereo\n"
    "exit status 0: played; 1: not a movie or unreadable (a message on standard error naming the file and why);\n"
    "2: bad usage\n";

namespace {

bool Whole_Number(const std::string& text, long lo, long hi, long& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

struct Option {
  const char* name;
  // Sets the option from its value; false when the value is not one it takes.
  std::function<bool(Run_Options&, const std::string&)> set;
  const char* wants;
};

const Option kOptions[] = {
    {"--frames", [](Run_Options& o, const std::string& v) { return Whole_Number(v, 1, LONG_MAX, o.frames); },
     "a number of frames, 1 or more"},
    {"--size",
     [](Run_Options& o, const std::string& v) {
       const std::size_t x = v.find('x');
       long w = 0, h = 0;
       if (x == std::string::npos || !Whole_Number(v.substr(0, x), 1, Surface::kMaxSide, w) ||
           !Whole_Number(v.substr(x + 1), 1, Surface::kMaxSide, h))
         return false;
       o.width = static_cast<int>(w);
       o.height = static_cast<int>(h);
       return true;
     },
     "WIDTHxHEIGHT, each 1 to 8192"},
    {"--shot", [](Run_Options& o, const std::string& v) { return !v.empty() && (o.shot = v, true); }, "a file"},
    {"--shots", [](Run_Options& o, const std::string& v) { return !v.empty() && (o.shots = v, true); }, "a folder"},
    {"--trace", [](Run_Options& o, const std::string& v) { return !v.empty() && (o.trace = v, true); }, "a file"},
    {"--input", [](Run_Options& o, const std::string& v) { return !v.empty() && (o.input = v, true); }, "a file"},
    {"--audio", [](Run_Options& o, const std::string& v) { return !v.empty() && (o.audio = v, true); }, "a file"},
};

}  // namespace

Command_Line Parse_Command_Line(const std::vector<std::string>& args) {
  Command_Line result;
  Run_Options options;
  bool have_movie = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      result.help = true;
      return result;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      const Option* option = nullptr;
      for (const Option& o : kOptions)
        if (arg == o.name) option = &o;
      if (option == nullptr) {
        result.error = "unknown option " + arg;
        return result;
      }
      if (i + 1 >= args.size()) {
        result.error = arg + " wants " + option->wants;
        return result;
      }
      if (!option->set(options, args[++i])) {
        result.error = arg + " wants " + option->wants + ", not \"" + args[i] + "\"";
        return result;
      }
      continue;
    }
    if (have_movie) {
      result.error = "one movie at a time (" + options.movie + ", " + arg + ")";
      return result;
    }
    options.movie = arg;
    have_movie = true;
  }
  if (!have_movie) {
    result.error = "no movie given";
    return result;
  }
  result.options = std::move(options);
  return result;
}

}  // namespace tivolda::flash
