// The events of an input script, each once in a table with its arguments.
#include "input_script.hpp"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace tivolda::flash {

namespace {

using Kind = Input_Event::Kind;

enum class Arguments { None, Point, Code, Character };

struct Command {
  const char* name;
  Arguments arguments;
  Kind kind;
};

const Command kCommands[] = {
    {"wait", Arguments::None, Kind::Mouse_Move},         {"mouse_move", Arguments::Point, Kind::Mouse_Move},
    {"mouse_down", Arguments::Point, Kind::Mouse_Down},  {"mouse_up", Arguments::Point, Kind::Mouse_Up},
    {"key_down", Arguments::Code, Kind::Key_Down},       {"key_up", Arguments::Code, Kind::Key_Up},
    {"char", Arguments::Character, Kind::Char},
};

bool Number(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return *end == '\0' && std::isfinite(out) && std::abs(out) < 1e7;
}

bool Code(const std::string& s, int& out) {
  double v = 0;
  if (!Number(s, v) || v < 0 || v > 65535 || v != std::floor(v)) return false;
  out = static_cast<int>(v);
  return true;
}

bool Character(const std::string& s, char32_t& out) {
  if (s.size() < 3 || (s.compare(0, 2, "U+") != 0 && s.compare(0, 2, "u+") != 0)) return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(s.c_str() + 2, &end, 16);
  if (*end != '\0' || s.size() > 10 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
  out = static_cast<char32_t>(v);
  return true;
}

}  // namespace

std::optional<Input_Script> Parse_Input(const std::string& text, std::string& error) {
  Input_Script script;
  script.frames.emplace_back();
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty() || w[0][0] == '#') continue;
    const Command* command = nullptr;
    for (const Command& c : kCommands)
      if (w[0] == c.name) command = &c;
    const auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    };
    if (command == nullptr) return fail("no event \"" + w[0] + "\"");
    const std::size_t wanted = command->arguments == Arguments::None    ? 1
                               : command->arguments == Arguments::Point ? 3
                                                                        : 2;
    if (w.size() != wanted) return fail(w[0] + " takes " + std::to_string(wanted - 1) + " values");
    if (command->arguments == Arguments::None) {
      script.frames.emplace_back();
      continue;
    }
    Input_Event e;
    e.kind = command->kind;
    bool ok = true;
    if (command->arguments == Arguments::Point) ok = Number(w[1], e.x) && Number(w[2], e.y);
    if (command->arguments == Arguments::Code) ok = Code(w[1], e.code);
    if (command->arguments == Arguments::Character) ok = Character(w[1], e.ch);
    if (!ok) return fail("bad value for " + w[0]);
    script.frames.back().push_back(e);
  }
  return script;
}

}  // namespace tivolda::flash
