// What the library's Wine tests share: the constants, test files, finding
// the program's own dialog boxes, answering a modal box from a helper thread.
#pragma once

#include "ansi_text.hpp"
#include "library.hpp"
#include "pb_values.hpp"
#include "whole_file.hpp"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace pblib::testing {

using namespace pblib::pb;

// The player's main window flags.
constexpr Number Player_Flags = kPB_Window_SystemMenu | kPB_Window_MinimizeGadget | kPB_Window_MaximizeGadget |
                                kPB_Window_SizeGadget | kPB_Window_ScreenCentered;

inline HWND As_Window(Number id) { return reinterpret_cast<HWND>(static_cast<std::intptr_t>(id)); }

inline std::vector<std::uint8_t> Read_Test_File(const char* unix_path) {
  std::string path = std::string("Z:") + unix_path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return tivolda::Read_File_Bytes(tivolda::From_Ansi(path)).value_or(std::vector<std::uint8_t>());
}

inline std::wstring Class_Of(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

inline std::wstring Text_Of(HWND hwnd) {
  wchar_t text[512] = {};
  GetWindowTextW(hwnd, text, 512);
  return text;
}

// The windows of a class that an enumeration meets, shown or not.
struct Class_Search {
  const wchar_t* class_name;
  bool visible_only;
  std::vector<HWND> found;
};

inline BOOL CALLBACK Collect_Of_Class(HWND hwnd, LPARAM p) {
  auto* s = reinterpret_cast<Class_Search*>(p);
  if (Class_Of(hwnd) == s->class_name && (!s->visible_only || IsWindowVisible(hwnd))) s->found.push_back(hwnd);
  return TRUE;
}

inline std::vector<HWND> Thread_Windows(DWORD thread, const wchar_t* class_name, bool visible_only = false) {
  Class_Search search{class_name, visible_only, {}};
  EnumThreadWindows(thread, Collect_Of_Class, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

inline std::vector<HWND> Child_Windows(HWND parent, const wchar_t* class_name) {
  Class_Search search{class_name, false, {}};
  EnumChildWindows(parent, Collect_Of_Class, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Dialog boxes (class #32770) of this process, shown or not.
inline std::vector<HWND> Own_Dialog_Boxes() {
  Class_Search search{L"#32770", false, {}};
  EnumWindows(Collect_Of_Class, reinterpret_cast<LPARAM>(&search));
  std::vector<HWND> own;
  for (HWND hwnd : search.found) {
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == GetCurrentProcessId()) own.push_back(hwnd);
  }
  return own;
}

// Waits on its own thread for a visible dialog box of the given thread,
// calls what_to_do on its thread with the box, then presses the button.
class Box_Answerer {
 public:
  template <class F>
  Box_Answerer(DWORD thread, int button, F what_to_do)
      : worker_([this, thread, button, what_to_do]() {
          for (int i = 0; i < 1000 && !stop_; ++i) {
            const auto boxes = Thread_Windows(thread, L"#32770", true);
            if (!boxes.empty()) {
              const HWND box = boxes.front();
              title_ = Text_Of(box);
              owner_ = GetWindow(box, GW_OWNER);
              what_to_do(box);
              PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
              return;
            }
            Sleep(10);
          }
        }) {}
  Box_Answerer(const Box_Answerer&) = delete;
  Box_Answerer& operator=(const Box_Answerer&) = delete;
  ~Box_Answerer() {
    stop_ = true;
    Finish();
  }
  // After the box was answered (or the search gave up).
  void Finish() {
    if (worker_.joinable()) worker_.join();
  }
  const std::wstring& Title() {
    Finish();
    return title_;
  }
  HWND Owner() {
    Finish();
    return owner_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::wstring title_;
  HWND owner_ = nullptr;
  std::thread worker_;
};

}  // namespace pblib::testing
