// Benchmark: the game entries at sizes a user may give them, on the real
// main window under Wine.
//   - 游戏介绍编辑框: the time to show an introduction of one long line and
//     of 80-character lines, by size (where the field's size limit comes from);
//   - browsing a game whose introduction is 50 MB (a message, then the
//     window answers);
//   - adding a folder of 2,000 games to the task list, deleting every other
//     row, then the rest. Goal: a few seconds each.
//
// Run: tools/winebench/bench.sh run DIR build/win32/generator/entries/task_list_bench.exe
#include "controls.hpp"
#include "main_window.hpp"
#include "test_main_window.hpp"
#include "scripted_dialogs.hpp"
#include "task_list.hpp"
#include "window_basics.hpp"

#include <ole2.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using namespace tivolda;
using Clock = std::chrono::steady_clock;

double Seconds_Of(const std::function<void()>& step) {
  const auto start = Clock::now();
  step();
  Process_Pending_Messages();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void Click(HWND button) {
  SendMessageW(button, BM_CLICK, 0, 0);
  Process_Pending_Messages();
}

// Text of `size` characters: one line, or lines of 80 characters.
std::wstring Text_Of_Size(std::size_t size, bool one_line) {
  std::wstring text;
  text.reserve(size);
  while (text.size() < size) text += one_line || text.size() % 82 < 80 ? L'x' : (text.size() % 82 == 80 ? L'\r' : L'\n');
  return text;
}

}  // namespace

int main() {
  constexpr int kGames = 2000;
  OleInitialize(nullptr);
  {
    testing::Temp_Folder run_folder;
    testing::Scripted_Dialogs dialogs;
    auto main = testing::Open_Test_Main_Window(run_folder.Path(), dialogs);
    if (!main) {
      std::printf("the main window could not be created\n");
      return 1;
    }
    ShowWindow(main->Window(), SW_SHOWNORMAL);
    Process_Pending_Messages();

    HWND intro = main->Control(kIntroEdit);
    std::printf("introduction field, seconds to show the text:\n  KB   one line   80-character lines\n");
    bool long_line_too_slow = false;
    for (const std::size_t kb : {4u, 16u, 32u, 64u, 128u, 256u}) {
      const std::wstring lines = Text_Of_Size(kb * 1024, false);
      const double short_lines = Seconds_Of([&] { Set_Text(intro, lines); });
      Set_Text(intro, L"");
      double one_line = -1;
      if (!long_line_too_slow) {
        const std::wstring line = Text_Of_Size(kb * 1024, true);
        one_line = Seconds_Of([&] { Set_Text(intro, line); });
        Set_Text(intro, L"");
        long_line_too_slow = one_line > 5;
      }
      if (one_line < 0) {
        std::printf("  %3u   (skipped)  %8.3f\n", static_cast<unsigned>(kb), short_lines);
      } else {
        std::printf("  %3u   %8.3f   %8.3f\n", static_cast<unsigned>(kb), one_line, short_lines);
      }
    }

    const std::wstring games = run_folder.Path() + L"\\games";
    CreateDirectoryW(games.c_str(), nullptr);
    testing::Write_File(games + L"\\big.swf", "FWS");
    testing::Write_File(games + L"\\big.htm", std::string(50u * 1024 * 1024, 'x'));
    dialogs.files.push_back(games + L"\\big.swf");
    const double browse = Seconds_Of([&] { Click(main->Control(kBrowseButton)); });
    std::printf("browsing a game with a 50 MB introduction: %.3f s (%zu message)\n", browse, dialogs.messages.size());

    for (int i = 0; i < kGames; ++i)
      testing::Write_File(games + L"\\game " + std::to_wstring(10000 + i) + L".swf", "FWS");
    const Task_List list(main->Control(kTaskList));
    dialogs.folders.push_back(games);
    const double add = Seconds_Of([&] { Click(main->Control(kAddFolderButton)); });
    const int added = list.Count();
    for (int row = 0; row < added; row += 2) list.Set_Ticked(row, true);
    const double delete_half = Seconds_Of([&] { Click(main->Control(kDeleteTickedButton)); });
    const int left = list.Count();
    Click(main->Control(kTickAllButton));
    const double delete_rest = Seconds_Of([&] { Click(main->Control(kDeleteTickedButton)); });
    std::printf("task list, %d rows added: %.2f s; every other row deleted (%d left): %.2f s; the rest: %.2f s\n",
                added, add, left, delete_half, delete_rest);
  }
  OleUninitialize();
  return 0;
}
