// Benchmark: the generator's own time per game in a batch build of 20 games
// on the real main window, with the stand-in compiler. Counted per row: from
// the row's selection to its final status (settings, paths, introduction
// file, player source, resource script, batch files, log, row and output
// box updates), less the fixed pause (set to zero here) and the wait for the
// compiler's run. Goal: under 100 ms per game under Wine.
//
// Run: tools/winebench/bench.sh run DIR build/win32/generator/jobs/build_jobs_bench.exe
#include "ansi_text.hpp"
#include "build_jobs.hpp"
#include "controls.hpp"
#include "driver_fixture.hpp"
#include "main_window.hpp"
#include "test_main_window.hpp"
#include "per_game_report.hpp"
#include "scripted_dialogs.hpp"
#include "task_list.hpp"
#include "window_basics.hpp"

#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace tivolda;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Click(HWND button) {
  SendMessageW(button, BM_CLICK, 0, 0);
  Process_Pending_Messages();
}

// Serves the window until the batch is over.
void Serve_Until_Batch_Ends(const Generator_Context& context) {
  while (Batch_Build_Running(context)) {
    Process_Pending_Messages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
}

}  // namespace

int main() {
  constexpr int kGames = 20;
  OleInitialize(nullptr);
  int result = 0;
  {
    testing::Temp_Folder run_folder;
    testing::Scripted_Dialogs dialogs;
    testing::Scratch_Folder scratch;
    testing::Test_Compiler compiler(scratch.Path() + testing::Ansi(L"编译器 & 100%\\"));
    const std::string icon = scratch.Path() + "game.ico";
    testing::Write_File(icon, "icon");

    auto main = testing::Open_Test_Main_Window(run_folder.Path(), dialogs);
    if (!main) {
      std::printf("the main window could not be created\n");
      return 1;
    }
    Generator_Context& context = main->Context();
    context.compile_timing = Compile_Timing{std::chrono::milliseconds(0), std::chrono::minutes(1)};
    Set_Text(main->Control(kCompilerFolderEdit), From_Ansi(compiler.Folder()));
    Set_Text(main->Control(kIconEdit), From_Ansi(icon));
    Click(main->Control(kSameAsSourceRadio));

    std::vector<std::string> batch_files;
    for (int i = 0; i < kGames; ++i) {
      const std::string folder =
          scratch.Path() + testing::Ansi(L"游戏 & (" + std::to_wstring(i) + L") 100%\\");
      testing::Make_Folders(folder);
      const std::string game = folder + testing::Ansi(L"斯诺克 台球.swf");
      testing::Write_File(game, "FWS");
      if (i % 2 == 0) testing::Write_File(folder + testing::Ansi(L"斯诺克 台球.htm"), "intro");
      batch_files.push_back(folder + testing::Ansi(L"斯诺克 台球.make.bat"));
      dialogs.files.push_back(From_Ansi(game));
      Click(main->Control(kAddFileButton));
    }
    Click(main->Control(kTickAllButton));

    const Clock::time_point start = Clock::now();
    Click(main->Control(kBatchBuildButton));
    Serve_Until_Batch_Ends(context);
    const Clock::duration whole = Clock::now() - start;

    const Task_List list(main->Control(kTaskList));
    int done = 0;
    for (int row = 0; row < list.Count(); ++row) done += list.Status(row) == kStatusDone ? 1 : 0;

    std::vector<double> own_ms;
    double waited_ms = 0;
    for (const Compile_Times& times : context.batch.row_times) {
      own_ms.push_back(Milliseconds(times.total - times.waiting));
      waited_ms += Milliseconds(times.waiting);
    }
    // The delete runs end before the scratch folder goes.
    testing::Eventually([&] {
      return std::none_of(batch_files.begin(), batch_files.end(),
                          [](const std::string& file) { return testing::File_Exists(file); });
    });
    main.reset();

    if (own_ms.size() != static_cast<std::size_t>(kGames)) {
      std::printf("only %zu of %d rows were built\n", own_ms.size(), kGames);
      result = 1;
    } else {
      bench::Report_Per_Game("batch build on the main window", own_ms, waited_ms);
      std::printf("  whole batch %.0f ms; rows done: %d of %d\n", Milliseconds(whole), done, kGames);
    }
  }
  OleUninitialize();
  return result;
}
