// The real main window with the stand-in compiler: games in a scratch folder,
// the settings page pointed at the test compiler, short pauses, and the
// window served while a batch worker runs.
#pragma once

#include "ansi_text.hpp"
#include "build_jobs.hpp"
#include "build_paths.hpp"
#include "compiler_log.hpp"
#include "driver_fixture.hpp"
#include "entry_paths.hpp"
#include "main_window_fixture.hpp"
#include "task_list.hpp"

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tivolda::testing {

using namespace std::chrono_literals;

class Jobs_Test : public Main_Window_Test {
 protected:
  void TearDown() override {
    Main_Window_Test::TearDown();
    // The delete runs, which nothing waits for, end before the scratch
    // folder goes (a run's working folder cannot be removed).
    Eventually([this] { return !Holds_Batch_File(scratch.Path()); });
  }

  // A pause that the stand-in compiler usually outlasts a little; the
  // driver waits for its end in any case.
  static constexpr Compile_Timing kQuick{std::chrono::milliseconds(100), std::chrono::seconds(60)};

  // Starts the generator with the settings for the stand-in compiler.
  void Start_Generator(const Compile_Timing& timing = kQuick) {
    Start();
    main->Context().compile_timing = timing;
    Type(kCompilerFolderEdit, From_Ansi(compiler.Folder()));
    Type(kIconEdit, From_Ansi(icon));
    Click(kSameAsSourceRadio);
  }

  // A game file in a folder under the scratch folder, with its introduction
  // beside it when given (bytes in code page 936). The file's name carries
  // this process's number, so that the temporary introduction files of
  // test programs running side by side never meet. Returns the ANSI path.
  std::string Place_Game(const std::wstring& folder, const std::wstring& base, const char* intro = nullptr) {
    const std::string where = scratch.Path() + Ansi(folder) + "\\";
    Make_Folders(where);
    const std::string stem = where + Ansi(base) + "_" + std::to_string(GetCurrentProcessId());
    testing::Write_File(stem + ".swf", "FWS game");
    if (intro != nullptr) testing::Write_File(stem + ".htm", intro);
    return stem + ".swf";
  }

  void Add_Row(const std::string& game) {
    dialogs.files.push_back(From_Ansi(game));
    Click(kAddFileButton);
  }
  Task_List List() const { return Task_List(Control(kTaskList)); }
  std::string Output() const { return To_Ansi(Text(kCompilerOutputBox)); }
  bool Batch_Running() const { return Batch_Build_Running(main->Context()); }

  // Ticks every row and runs the batch to its end; the finished question is
  // answered No. Whether it ended in time.
  bool Build_All_Rows() {
    Click(kTickAllButton);
    dialogs.message_answers.push_back(IDNO);
    Click(kBatchBuildButton);
    return Serve_Until_Batch_Ends();
  }

  // Serves the window (the worker's messages, the end of the batch and its
  // question) until the batch is over; `watch` runs on every round.
  bool Serve_Until_Batch_Ends(const std::function<void()>& watch = {},
                              std::chrono::milliseconds limit = std::chrono::seconds(120)) {
    return Serve_Until([this] { return !Batch_Running(); }, watch, limit);
  }
  bool Serve_Until(const std::function<bool()>& done, const std::function<void()>& watch = {},
                   std::chrono::milliseconds limit = std::chrono::seconds(120)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
      Process_Pending_Messages();
      if (watch) watch();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }

  // The build paths of a game as the jobs derive them in the same-as-source mode.
  static Build_Paths Paths_Of(const std::string& game) {
    return Derive_Build_Paths(game, Output_Mode::Same_As_Source, "", Base_Name_Of(game),
                              [](const std::string&) { return true; });
  }

  // What the output box shows for one game that the stand-in compiler built.
  std::string Framed_Log_Of(const std::string& game, const std::string& lead) const {
    return lead + Framed_Compiler_Log(Test_Compiler_Log(Paths_Of(game), icon, {"Executable created."}));
  }

  // The names of the files in a folder (ANSI), subfolders left out.
  static std::set<std::string> Files_In(const std::string& folder) {
    std::set<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((From_Ansi(folder) + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.insert(To_Ansi(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
  }

  // Whether a build batch file is left anywhere under the folder.
  static bool Holds_Batch_File(const std::string& folder) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((From_Ansi(folder) + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool holds = false;
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        holds = Holds_Batch_File(folder + To_Ansi(name) + "\\");
      } else {
        holds = name.size() > 9 && name.compare(name.size() - 9, 9, L".make.bat") == 0;
      }
    } while (!holds && FindNextFileW(search, &found));
    FindClose(search);
    return holds;
  }

  // Whether the window shows the hourglass over the given control.
  bool Hourglass_Over(HWND control) {
    const LRESULT handled = SendMessageW(main->Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(control),
                                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return handled != FALSE && GetCursor() == LoadCursorW(nullptr, IDC_WAIT);
  }

  // The system's temporary folder (ANSI, with its "\"), where the single
  // build and rows without an introduction file put theirs.
  static std::string Temp_Folder_Path() {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    return Ansi(std::wstring(folder, length));
  }

  static std::wstring Finished_Question(const std::string& folder) {
    return L"生成完毕，是否打开目录 " + From_Ansi(folder) + L" 查看结果！";
  }

  Scratch_Folder scratch;
  Test_Compiler compiler{scratch.Path() + Ansi(L"编译器 & (PB) 100%\\")};
  std::string icon = scratch.Path() + "game.ico";
};

}  // namespace tivolda::testing
