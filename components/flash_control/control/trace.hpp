// The control's record of what it was asked, for people and tests: one line
// a call appended to the file that TIVOLDA_FLASH_TRACE names, in UTF-8:
//   <milliseconds since 1970-01-01 UTC> TAB <call> [TAB <argument>]...
// Without the variable nothing is written. TIVOLDA_FLASH_TRACE_FRAMES=1 adds
// a "Frame" line for every frame painted.
#pragma once

#include <initializer_list>
#include <string>

namespace tivolda::flash {

// An environment variable's value, empty when it is not set.
std::wstring Environment_Variable(const wchar_t* name);

class Trace {
 public:
  Trace();  // reads the environment once

  bool enabled() const { return !path_.empty(); }
  bool frames() const { return frames_ && enabled(); }
  void Write(const wchar_t* call, std::initializer_list<std::wstring> arguments = {}) const;

 private:
  std::wstring path_;
  bool frames_ = false;
};

}  // namespace tivolda::flash
