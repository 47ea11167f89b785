// flashrun's scripted input: one event a line; `wait` lets one frame pass.
// The events before the first `wait` are applied before frame 1 is shown,
// those up to the next before frame 2, and so on.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tivolda::flash {

struct Input_Event {
  enum class Kind { Mouse_Move, Mouse_Down, Mouse_Up, Key_Down, Key_Up, Char } kind = Kind::Mouse_Move;
  double x = 0, y = 0;  // stage pixels
  int code = 0;         // the key's code
  char32_t ch = 0;      // the character typed
};

struct Input_Script {
  std::vector<std::vector<Input_Event>> frames;  // [0]: before frame 1
  const std::vector<Input_Event>* Before_Frame(long frame) const {
    const std::size_t i = static_cast<std::size_t>(frame - 1);
    return frame >= 1 && i < frames.size() ? &frames[i] : nullptr;
  }
};

// Blank lines and lines starting with # are passed over; any other line
// that is not an event makes the whole script wrong (error: which line, why).
std::optional<Input_Script> Parse_Input(const std::string& text, std::string& error);

}  // namespace tivolda::flash
