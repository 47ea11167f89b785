// The hourglass pointer that windows show while a build job runs. The main
// window asks it on every WM_SETCURSOR; it is changed on the user-interface
// thread only.
#pragma once

#include <windows.h>

#include <vector>

namespace tivolda {

class Busy_Pointer {
 public:
  // The window shows the hourglass over its client area (true) or its own
  // pointer again (false).
  void Show(HWND window, bool busy);
  bool Shows(HWND window) const;

  // WM_SETCURSOR for the window under the pointer: sets the hourglass and
  // returns true when that window shows it.
  bool On_Set_Cursor(HWND under, UINT hit_test) const;

  // Lets the window under the pointer choose its pointer again now, so that
  // a change shows before the thread next reads its messages.
  static void Refresh();

 private:
  std::vector<HWND> busy_;
};

}  // namespace tivolda
