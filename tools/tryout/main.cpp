// tryout.exe: does the generator's main job once, as a person would, through
// its real window, and then starts one of the players it built:
//
//   tryout.exe GENERATOR.exe GAMES_FOLDER SHOTS_FOLDER FLASH_TRACE_FILE
//   tryout.exe GENERATOR.exe GAMES_FOLDER SHOTS_FOLDER --build-only
//
// It adds the games folder to the task list, ticks every row, runs the batch,
// waits until every row says 完成, answers the finished question and saves a
// picture of the generator. It starts the first player built, saves a
// picture of the advertisement, waits until the game has replaced it, saves
// a picture of the game and closes the player as its user would. Then it
// switches the skin on (our library and the first of our skins beside the
// default media), builds again and does the same with a skinned player.
// It reports each player's start to its first painted frame and the frames
// per second painted of the game. Any step that does not happen in time ends
// the run with a message naming it and exit code 1. With --build-only it
// ends after the first batch, once every program is there.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ansi_text.hpp"
#include "handles.hpp"
#include "other_process.hpp"
#include "screen_shot.hpp"
#include "whole_file.hpp"

namespace tryout {
namespace {

constexpr wchar_t kGeneratorTitle[] = L"Tivolda生成器（正式版）";

struct Step_Failed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using tivolda::To_Utf8;

void Say_Utf8(const std::string& text) {
  const std::string line = text + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

void Say(const std::wstring& text) { Say_Utf8(To_Utf8(text)); }

// Waits for the step's condition; names the step when it does not come.
void Expect(const std::wstring& step, DWORD timeout_ms, const std::function<bool()>& test) {
  if (!Wait_For(test, timeout_ms))
    throw Step_Failed(To_Utf8(step) + " did not happen within " + std::to_string(timeout_ms / 1000) + " s");
}

struct Process {
  Unique_Handle handle;
  DWORD id = 0;
};

Process Start(const std::wstring& program) {
  std::wstring folder = program.substr(0, program.find_last_of(L'\\'));
  std::wstring command = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &info))
    throw Step_Failed("cannot start " + To_Utf8(program));
  CloseHandle(info.hThread);
  return Process{Unique_Handle(info.hProcess), info.dwProcessId};
}

bool Has_Ended(const Process& process) { return WaitForSingleObject(process.handle.get(), 0) == WAIT_OBJECT_0; }

// A dialog box of that process whose text (any static in it) contains the words.
HWND Find_Dialog(DWORD process_id, const std::wstring& words) {
  return Find_Top_Window(process_id, [&](HWND window) {
    if (Class_Of(window) != L"#32770") return false;
    if (Text_Of(window).find(words) != std::wstring::npos) return true;
    for (HWND child : Descendants_Of(window))
      if (Class_Of(child) == L"Static" && Text_Of(child).find(words) != std::wstring::npos) return true;
    return false;
  });
}

std::wstring Dialog_Message(HWND dialog) {
  std::wstring text;
  for (HWND child : Descendants_Of(dialog))
    if (Class_Of(child) == L"Static") text += Text_Of(child);
  return text;
}

std::vector<std::wstring> Games_In(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  const tivolda::Unique_Find search(FindFirstFileW((folder + L"\\*.swf").c_str(), &found));
  if (!search) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
  } while (FindNextFileW(search.get(), &found));
  return names;
}

long long Size_Of(const std::wstring& path) {
  const auto size = tivolda::File_Size(path);
  return size ? static_cast<long long>(*size) : -1;
}

// A file others go on writing (a trace), as UTF-16.
std::wstring Read_Utf8_File(const std::wstring& path) {
  return tivolda::From_Utf8(tivolda::Read_File(path, {tivolda::kMaxReadBytes, true}).value_or(std::string()));
}

void Shoot(const std::wstring& shots, const std::wstring& name) {
  const std::wstring path = shots + L"\\" + name + L".bmp";
  if (!Save_Screen_Shot(path)) throw Step_Failed("cannot save the screenshot " + To_Utf8(path));
  Say(L"shot " + name);
}

// Chooses the folder in the system's folder browser that `button` opens.
void Choose_Folder(const Process& generator, HWND button, const std::wstring& folder) {
  Click(button);
  HWND browser = nullptr;
  Expect(L"the folder browser opening", 10000, [&] {
    browser = Find_Top_Window(generator.id, [](HWND w) { return Class_Of(w) == L"#32770"; });
    return browser != nullptr;
  });
  // The folder is chosen in the browser's tree once the tree has been filled.
  HWND tree = nullptr;
  Expect(L"the folder browser's tree filling", 10000, [&] {
    tree = Find_Control(browser, L"SysTreeView32");
    return tree && SendMessageW(tree, TVM_GETCOUNT, 0, 0) > 0;
  });
  const std::wstring leaf = folder.substr(folder.find_last_of(L'\\') + 1);
  Expect(L"choosing " + folder + L" in the folder browser", 10000, [&] {
    const std::wstring path = folder + L'\0';
    Remote_Buffer remote(browser, path.size() * sizeof(wchar_t));
    remote.Write(path.data(), path.size() * sizeof(wchar_t));
    SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, remote.as_lparam());
    return Selected_Tree_Item(tree) == leaf;
  });
  Click(GetDlgItem(browser, IDOK));
  Expect(L"the folder browser closing", 10000, [&] { return !IsWindow(browser); });
}

void Show_Page(HWND main, const std::wstring& page) {
  HWND tab = Find_Control(main, L"SysTabControl32");
  if (!tab || !Click_Tab(tab, page)) throw Step_Failed("no tab " + To_Utf8(page));
  Expect(L"switching to the page " + page, 5000,
         [&] { return Selected_Tab_Caption(tab).find(page) != std::wstring::npos; });
}

// The task list filled from the games folder, every row ticked.
void Add_Games(const Process& generator, HWND main, const std::wstring& games) {
  const std::size_t expected = Games_In(games).size();
  if (expected == 0) throw Step_Failed("no .swf file in " + To_Utf8(games));
  HWND list = Find_Control(main, L"SysListView32");
  if (!list) throw Step_Failed("the generator's window has no task list");
  Show_Page(main, L"批量游戏生成");
  Choose_Folder(generator, Find_Control(main, L"Button", L"&D"), games);
  Expect(L"the task list filling from " + games, 15000,
         [&] { return Row_Count(list) == static_cast<int>(expected); });
  Say(L"added " + std::to_wstring(expected) + L" games from " + games);
  Click(Find_Control(main, L"Button", L"全选"));
  Expect(L"ticking every row", 5000, [&] {
    for (int row = 0; row < Row_Count(list); ++row)
      if (!Is_Ticked(list, row)) return false;
    return true;
  });
}

// The batch over the ticked rows: every row 完成, the finished question
// answered No. Returns the program folder that the question names.
std::wstring Run_Batch(const Process& generator, HWND main) {
  Show_Page(main, L"批量游戏生成");
  HWND list = Find_Control(main, L"SysListView32");
  Click(Find_Control(main, L"Button", L"批量生成 EXE 文件"));
  HWND question = nullptr;
  const DWORD per_game_ms = 60000;
  Expect(L"the batch of " + std::to_wstring(Row_Count(list)) + L" games ending", per_game_ms * Row_Count(list),
         [&] { return (question = Find_Dialog(generator.id, L"生成完毕")) != nullptr; });
  for (int row = 0; row < Row_Count(list); ++row) {
    const std::wstring status = Cell_Text(list, row, 4);
    Say(L"row " + std::to_wstring(row + 1) + L" " + Cell_Text(list, row, 1) + L": " + status);
    if (status != L"完成") throw Step_Failed("row " + std::to_string(row + 1) + " did not end 完成");
  }
  const std::wstring message = Dialog_Message(question);
  const std::wstring before = L"是否打开目录 ", after = L" 查看结果";
  const std::size_t from = message.find(before), to = message.find(after);
  if (from == std::wstring::npos || to == std::wstring::npos) throw Step_Failed("unexpected question " + To_Utf8(message));
  const std::wstring programs = message.substr(from + before.size(), to - from - before.size());
  Click(GetDlgItem(question, IDNO));
  Expect(L"the finished question closing", 5000, [&] { return !IsWindow(question); });
  return programs;
}

// The control on the same line as a label, right of it (the edit box or
// the button of a settings line).
HWND Control_Beside(HWND main, const std::wstring& label, const wchar_t* window_class) {
  HWND caption = Find_Control(main, L"Static", label);
  if (!caption) throw Step_Failed("no label " + To_Utf8(label));
  RECT at{};
  GetWindowRect(caption, &at);
  HWND found = nullptr;
  LONG nearest = 0;
  for (HWND control : Descendants_Of(main)) {
    if (Class_Of(control) != window_class) continue;
    RECT r{};
    GetWindowRect(control, &r);
    const LONG middle = (r.top + r.bottom) / 2;
    if (middle < at.top || middle > at.bottom || r.left < at.right - 8) continue;
    if (!found || r.left < nearest) {
      found = control;
      nearest = r.left;
    }
  }
  if (!found) throw Step_Failed("nothing beside the label " + To_Utf8(label));
  return found;
}

// The skin switched on: our skin library, our skins' folder, its first skin.
void Choose_Skin(const Process& generator, HWND main, const std::wstring& library, const std::wstring& skins) {
  Show_Page(main, L"游戏生成设置");
  HWND box = Find_Control(main, L"Button", L"使用皮肤");
  if (SendMessageW(box, BM_GETCHECK, 0, 0) != BST_CHECKED) Click(box);
  Expect(L"ticking 使用皮肤", 5000, [&] { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; });
  SendMessageW(Control_Beside(main, L"皮肤库文件：", L"Edit"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(library.c_str()));
  Choose_Folder(generator, Control_Beside(main, L"皮肤目录：", L"Button"), skins);
  HWND list = Find_Control(main, L"ListBox");
  Expect(L"the skin list filling", 5000, [&] { return SendMessageW(list, LB_GETCOUNT, 0, 0) > 0; });
  Click_List_Entry(list, 0);
  Expect(L"choosing the first skin", 5000, [&] { return SendMessageW(list, LB_GETCURSEL, 0, 0) == 0; });
  Say(L"skin chosen: " + List_Entry(list, 0));
}

// Milliseconds since 1970 (UTC), as the Flash control's trace counts.
long long Now_Ms() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const long long ticks = (static_cast<long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return ticks / 10000 - 11644473600000LL;
}

// From the control's trace: the player's start to its first painted frame,
// and the frames per second painted of the game.
void Report_Timing(const std::wstring& trace, const std::wstring& game_id, long long started) {
  long long first_paint = -1, game_loaded = -1, last_frame = -1;
  int game_frames = 0;
  std::wistringstream lines(trace);
  std::wstring line;
  while (std::getline(lines, line)) {
    const long long at = std::wcstoll(line.c_str(), nullptr, 10);
    if (first_paint < 0 && line.find(L"\tPainted\t") != std::wstring::npos) first_paint = at;
    if (line.find(L"\tLoadMovie\t") != std::wstring::npos && line.find(L"\\" + game_id + L".swf") != std::wstring::npos)
      game_loaded = at;
    if (game_loaded >= 0 && line.find(L"\tFrame\t") != std::wstring::npos) {
      ++game_frames;
      last_frame = at;
    }
  }
  if (first_paint >= 0) Say(L"player start to first painted frame: " + std::to_wstring(first_paint - started) + L" ms");
  if (game_frames > 1 && last_frame > game_loaded)
    Say(L"game frames painted per second: " +
        std::to_wstring(static_cast<double>(game_frames - 1) * 1000.0 / static_cast<double>(last_frame - game_loaded)));
}

// Starts a player and waits until the game has replaced the advertisement;
// pictures of both (the advertisement's only when `advertisement_shot` is
// named), then the player closed as its user does.
void Play_Game(const std::wstring& program, const std::wstring& game_id, const std::wstring& trace,
               const std::wstring& shots, const std::wstring& advertisement_shot, const std::wstring& game_shot) {
  DeleteFileW(trace.c_str());
  SetEnvironmentVariableW(L"TIVOLDA_FLASH_TRACE", trace.c_str());
  SetEnvironmentVariableW(L"TIVOLDA_FLASH_TRACE_FRAMES", L"1");
  const long long started = Now_Ms();
  const Process player = Start(program);
  HWND window = nullptr;
  Expect(L"the player's window opening", 30000, [&] {
    if (Has_Ended(player)) throw Step_Failed("the player ended at start-up");
    window = Find_Top_Window(player.id, [](HWND w) { return Class_Of(w) != L"#32770"; });
    return window != nullptr;
  });
  Say(L"player window: " + Text_Of(window));
  if (!advertisement_shot.empty()) {
    Expect(L"the advertisement loading", 15000, [&] { return Read_Utf8_File(trace).find(L"LoadMovie") != std::wstring::npos; });
    Sleep(1500);  // the bar has grown a little
    Shoot(shots, advertisement_shot);
  }
  // The control traces every movie it is given: the game comes after the advertisement.
  Expect(L"the game replacing the advertisement", 60000, [&] {
    if (Has_Ended(player)) throw Step_Failed("the player ended before the game came");
    HWND error = Find_Top_Window(player.id, [](HWND w) { return Class_Of(w) == L"#32770"; });
    if (error) throw Step_Failed("the player shows a message: " + To_Utf8(Dialog_Message(error)));
    return Read_Utf8_File(trace).find(L"\\" + game_id + L".swf") != std::wstring::npos;
  });
  Sleep(2000);  // a few of the game's frames
  Shoot(shots, game_shot);
  Report_Timing(Read_Utf8_File(trace), game_id, started);

  PostMessageW(window, WM_CLOSE, 0, 0);
  HWND question = nullptr;
  Expect(L"the player's close question", 10000, [&] { return (question = Find_Dialog(player.id, L"关闭游戏")) != nullptr; });
  Click(GetDlgItem(question, IDYES));
  Expect(L"the player ending", 15000, [&] { return Has_Ended(player); });
  DWORD code = 1;
  GetExitCodeProcess(player.handle.get(), &code);
  if (code != 0) throw Step_Failed("the player ended with exit code " + std::to_string(code));
}

int Run(const std::vector<std::wstring>& args) {
  if (args.size() != 5) {
    Say(L"usage: tryout.exe GENERATOR.exe GAMES_FOLDER SHOTS_FOLDER (FLASH_TRACE_FILE | --build-only)");
    return 2;
  }
  const std::wstring &generator_exe = args[1], &games = args[2], &shots = args[3], &trace = args[4];
  try {
    const Process generator = Start(generator_exe);
    HWND main = nullptr;
    Expect(L"the generator's window opening", 30000, [&] {
      main = Find_Top_Window(generator.id, [](HWND w) { return Text_Of(w) == kGeneratorTitle; });
      return main != nullptr;
    });
    Add_Games(generator, main, games);
    const std::wstring programs = Run_Batch(generator, main);
    Sleep(500);
    Shoot(shots, L"generator");

    std::wstring first;
    for (const std::wstring& name : Games_In(games)) {
      const std::wstring id = name.substr(0, name.find_last_of(L'.'));
      const std::wstring program = programs + id + L".exe";
      const long long size = Size_Of(program);
      if (size < 0) throw Step_Failed("no program " + To_Utf8(program));
      Say(L"built " + program + L" (" + std::to_wstring(size) + L" bytes)");
      if (first.empty()) first = id;
    }
    if (trace != L"--build-only") {
      Play_Game(programs + first + L".exe", first, trace, shots, L"advertisement", L"player");
      // Again with a skin: our library and skins stand beside the default media.
      const std::wstring media = games.substr(0, games.find_last_of(L'\\')) + L"\\Res\\";
      Choose_Skin(generator, main, media + L"SkinMagic.dll", media + L"MagicSkins");
      Run_Batch(generator, main);
      Play_Game(programs + first + L".exe", first, trace, shots, L"", L"player-skinned");
    }

    PostMessageW(main, WM_CLOSE, 0, 0);
    Expect(L"the generator ending", 10000, [&] { return Has_Ended(generator); });
    Say(L"tryout: done");
    return 0;
  } catch (const Step_Failed& failure) {
    Say_Utf8(std::string("tryout: FAILED: ") + failure.what());
    return 1;
  }
}

}  // namespace
}  // namespace tryout

int wmain(int argc, wchar_t** argv) { return tryout::Run(std::vector<std::wstring>(argv, argv + argc)); }
