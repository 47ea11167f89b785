// What every handler of the main window works with: the window, its controls
// by form name, the dialog seam, the shared file dialog and the program-wide
// values. One per main window; nothing of it is global.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "busy_pointer.hpp"
#include "compile_timing.hpp"
#include "dialogs.hpp"
#include "file_dialog.hpp"
#include "main_form.hpp"
#include "temp_intro_files.hpp"
#include "worker_thread.hpp"

namespace tivolda {

struct Generator_Context {
  Generator_Context(Dialogs& seam, std::wstring folder) : dialogs(seam), run_folder(std::move(folder)) {}

  HWND window = nullptr;
  Main_Form form;
  Dialogs& dialogs;
  File_Dialog file_dialog;  // the window's one open-file dialog component
  std::wstring run_folder;  // folder of the program file, no trailing "\"
  std::wstring settings_file;
  // Introduction files written into the temporary folder; deleted when the
  // window is destroyed.
  Temp_Intro_Files temp_intro_files;
  // Attaches the tooltip of a control given by form name to a window that is
  // not in the form (the title dialog's edit field) on that control's event.
  std::function<void(HWND control, Form_Name form_name)> hook_tooltip;

  // How long each compile pauses and may wait for the compiler.
  Compile_Timing compile_timing;
  // The windows that show the hourglass while a build job runs.
  Busy_Pointer busy_pointer;
  // The batch build while its worker runs, until the user-interface thread
  // has taken its end. The program folder of the last ticked row is written
  // by the worker and read only after it has ended.
  struct Batch_Build {
    std::unique_ptr<Worker_Thread> worker;
    std::string last_program_folder;
    // Per ticked row, its whole time and the part spent waiting for the
    // compiler (the benchmark's figures).
    std::vector<Compile_Times> row_times;
  } batch;
};

}  // namespace tivolda
