// Test support: the real main window on a temporary run folder, with the
// scripted dialog seam, and the few user actions tests perform on it.
#pragma once

#include <gtest/gtest.h>
#include <ole2.h>

#include <memory>
#include <string>

#include "ansi_text.hpp"
#include "controls.hpp"
#include "main_window.hpp"
#include "scripted_dialogs.hpp"
#include "test_main_window.hpp"
#include "window_basics.hpp"

namespace tivolda::testing {

class Main_Window_Test : public ::testing::Test {
 protected:
  void SetUp() override { OleInitialize(nullptr); }
  void TearDown() override {
    main.reset();
    Process_Pending_Messages();
    OleUninitialize();
  }

  // Starts the generator on the run folder (creation handler included).
  void Start() {
    main.reset();
    main = Open_Test_Main_Window(run_folder.Path(), dialogs);
    ASSERT_TRUE(main);
    ShowWindow(main->Window(), SW_SHOWNORMAL);
    UpdateWindow(main->Window());
    Process_Pending_Messages();
    // The display activates a new window a moment after it is shown; wait
    // for that (bounded) as a user's eye would, so that focus is settled.
    // Programs of other tests on the same display may take the foreground
    // meanwhile: then the user clicks this window again.
    for (int waited = 0; GetActiveWindow() != main->Window() && waited < 10000; waited += 10) {
      if (waited % 500 == 490) SetForegroundWindow(main->Window());
      Sleep(10);
      Process_Pending_Messages();
    }
  }
  // Closes the window as the user does.
  void Close() {
    SendMessageW(main->Window(), WM_CLOSE, 0, 0);
    Process_Pending_Messages();
  }

  HWND Control(Form_Name name) const {
    HWND control = main->Control(name);
    EXPECT_TRUE(control) << "no control named " << To_Ansi(name.Text());
    return control;
  }
  std::wstring Text(Form_Name name) const { return Text_Of(Control(name)); }
  void Type(Form_Name name, const std::wstring& text) { Set_Text(Control(name), text); }
  void Click(Form_Name name) {
    SendMessageW(Control(name), BM_CLICK, 0, 0);
    Process_Pending_Messages();
  }
  bool Checked(Form_Name name) const { return Is_Checked(Control(name)); }
  bool Enabled(Form_Name name) const { return Is_Enabled(Control(name)); }
  // The user selects an entry of a list box.
  void Select_List_Entry(Form_Name name, int index) {
    HWND list = Control(name);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    Process_Pending_Messages();
  }

  Temp_Folder run_folder;
  Scripted_Dialogs dialogs;
  std::unique_ptr<Main_Window> main;
};

}  // namespace tivolda::testing
