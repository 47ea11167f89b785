// The real main window as tests and benchmarks open it: on a run folder of
// their own, with their dialog seam, not ending the program when closed.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "main_window.hpp"

namespace tivolda::testing {

inline std::unique_ptr<Main_Window> Open_Test_Main_Window(const std::wstring& run_folder, Dialogs& dialogs) {
  Main_Window_Options options;
  options.instance = GetModuleHandleW(nullptr);
  options.run_folder = run_folder;
  options.quit_when_closed = false;
  return Main_Window::Create(options, dialogs);
}

}  // namespace tivolda::testing
