// The output box 编译器输出编辑框 under the tabs as the place where builds
// write: every text goes at the end, whatever the user has selected in the
// box meanwhile, and from any thread.
#pragma once

#include <windows.h>

#include "compiler_output.hpp"

namespace tivolda {

// Once, on the thread that owns the box: no length limit, and appends that
// the box itself carries out on its own thread.
void Set_Up_Output_Box(HWND edit);

class Output_Box final : public Compiler_Output {
 public:
  explicit Output_Box(HWND edit) : edit_(edit) {}
  // One message to the box: the text goes at the end in one step, and the
  // box shows it. Waits until the box's thread has done it.
  void Append(std::string_view ansi_text) override;

 private:
  HWND edit_;
};

}  // namespace tivolda
