// The real main window with real game files in a temporary folder.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "ansi_text.hpp"
#include "game_entries.hpp"
#include "main_window_fixture.hpp"
#include "task_list.hpp"

namespace tivolda::testing {

class Entries_Test : public Main_Window_Test {
 protected:
  void SetUp() override {
    Main_Window_Test::SetUp();
    games = run_folder / L"games";
    CreateDirectoryW(games.c_str(), nullptr);
  }
  Task_List list() const { return Task_List(Control(kTaskList)); }
  // A game file and, when given, the introduction beside it (bytes in code page 936).
  std::wstring game(const std::wstring& name, const char* intro = nullptr, const std::wstring& folder = {}) {
    const std::wstring where = folder.empty() ? games : folder;
    const std::wstring path = where + L"\\" + name;
    Write_File(path, "FWS");
    if (intro) {
      const size_t dot = name.rfind(L'.');
      Write_File(where + L"\\" + name.substr(0, dot) + L".htm", intro);
    }
    return path;
  }
  void add_file(const std::wstring& path) {
    dialogs.files.push_back(path);
    Click(kAddFileButton);
  }
  std::vector<std::wstring> numbers() const {
    std::vector<std::wstring> all;
    for (int row = 0; row < list().Count(); ++row) all.push_back(list().Number(row));
    return all;
  }
  std::vector<bool> ticks() const {
    std::vector<bool> all;
    for (int row = 0; row < list().Count(); ++row) all.push_back(list().Ticked(row));
    return all;
  }
  void double_click_list() {
    HWND view = Control(kTaskList);
    NMITEMACTIVATE click{};
    click.hdr = NMHDR{view, static_cast<UINT_PTR>(GetDlgCtrlID(view)), static_cast<UINT>(NM_DBLCLK)};
    click.iItem = -1;
    SendMessageW(GetParent(view), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
  }
  void type_in_list(wchar_t character) { SendMessageW(Control(kTaskList), WM_CHAR, character, 0); }

  std::wstring games;
};

// 【斯诺克台球】 and other text, in code page 936.
inline const char kSnookerIntro[] = "\xA1\xBE\xCB\xB9\xC5\xB5\xBF\xCB\xCC\xA8\xC7\xF2\xA1\xBF\r\n<p>\xD3\xCE\xCF\xB7</p>\r\n";

}  // namespace tivolda::testing
