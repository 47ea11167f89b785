// The generator's main window: built from the control inventory, with the
// tooltips, the banner, the pages of the tab control and every handler.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "generator_context.hpp"
#include "handles.hpp"
#include "tooltips.hpp"

namespace tivolda {

struct Main_Window_Options {
  HINSTANCE instance = nullptr;
  std::wstring run_folder;        // folder of the program file, no trailing "\"
  bool quit_when_closed = true;   // end the thread's message loop on destruction
};

class Main_Window {
  struct Key {
    explicit Key() = default;
  };

 public:
  // Creates the window (its creation handler runs); nullptr on failure.
  static std::unique_ptr<Main_Window> Create(const Main_Window_Options& options, Dialogs& dialogs);
  // Only through Create.
  Main_Window(Key, const Main_Window_Options& options, Dialogs& dialogs);
  ~Main_Window();
  Main_Window(const Main_Window&) = delete;
  Main_Window& operator=(const Main_Window&) = delete;

  HWND Window() const { return context_.window; }
  Generator_Context& Context() { return context_; }
  const Tooltips& Tips() const { return *tooltips_; }
  // The control of that form name, or nullptr.
  HWND Control(Form_Name name) const { return context_.form.Find(name); }
  // Brings a page of the tab control to the front (0: single build).
  void Show_Page(int page);
  int Current_Page() const;

 private:
  static LRESULT CALLBACK Window_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void On_Create();
  void Build_Controls();
  void Apply_Interface_Skin();
  void On_Command(HWND control, UINT code);
  LRESULT On_Notify(const NMHDR& header);

  Main_Window_Options options_;
  Generator_Context context_;
  std::unique_ptr<Tooltips> tooltips_;
  Unique_Font font_;
  Unique_Font link_font_;
  Unique_Font text_font_;
  Unique_Module skin_library_;
  std::vector<std::pair<HWND, int>> page_members_;  // control, page index
  HWND tab_ = nullptr;
  HWND focus_ = nullptr;  // the control that gets the focus back on activation
};

// Runs the thread's message loop until the quit message; its exit code.
int Run_Message_Loop();

}  // namespace tivolda
