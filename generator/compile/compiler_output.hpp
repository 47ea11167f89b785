// Where a build's compiler logs and reports go: on the main window, the
// output box under the tabs. The driver only appends.
#pragma once

#include <string_view>

namespace tivolda {

class Compiler_Output {
 public:
  virtual ~Compiler_Output() = default;

  // Appends ANSI text (line breaks are CR LF) at the end of what is shown.
  virtual void Append(std::string_view ansi_text) = 0;
};

}  // namespace tivolda
