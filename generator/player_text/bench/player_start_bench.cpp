// Benchmark: the generator's player of a 50 MB game against a 1 KB game's:
// the time from process start to the window shown, the private memory
// once shown, and the size of the runtime stub. The game's bytes stay in
// the program file where they lie (a mapped view), so both should start
// alike. Run it in the Windows test bench:
//   tools/winebench/bench.sh run DIR build/win32/generator/player_text/player_start_bench.exe
// Reports; asserts nothing.
#include "ansi_text.hpp"
#include "player_source.hpp"
#include "run_and_wait.hpp"
#include "tree_path.hpp"
#include "whole_file.hpp"

#include <psapi.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using tivolda::From_Ansi;
using tivolda::To_Ansi;

using tivolda::testing::Tree_Path;

void Write(const std::wstring& path, const std::string& bytes) { tivolda::Write_File(path, bytes); }

struct Window_Search {
  DWORD process;
  HWND found;
};

BOOL CALLBACK Find_Visible(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<Window_Search*>(p);
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  if (owner == s->process && IsWindowVisible(w)) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

struct Start {
  double seconds = -1;
  double private_mb = -1;
};

// One start: from CreateProcess to the first visible window, then the
// private bytes; the player is ended after.
Start Start_Once(const std::wstring& exe, const std::wstring& folder) {
  Start s;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::wstring line = L"\"" + exe + L"\"";
  const auto t0 = std::chrono::steady_clock::now();
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) return s;
  Window_Search search{pi.dwProcessId, nullptr};
  for (int i = 0; i < 20000 && search.found == nullptr; ++i) {
    EnumWindows(Find_Visible, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) Sleep(1);
  }
  s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  Sleep(300);
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  // Wine leaves PrivateUsage empty; the commit charge is the same count.
  if (GetProcessMemoryInfo(pi.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters))
    s.private_mb = static_cast<double>(counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage) / (1 << 20);
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 5000);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int wmain() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"pbc player bench\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::string media = PBC_PLAYER_MEDIA;
  for (const char* f : {"Logo.jpg", "Click.wav", "Loading.swf"})
    CopyFileW(Tree_Path(media + "/" + f).c_str(), (folder + From_Ansi(f)).c_str(), FALSE);
  Write(folder + L"intro.htm", "<html>how to play</html>");
  Write(folder + L"small.swf", std::string(1024, 'S'));
  {
    std::string big(50u << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 2654435761u >> 24);
    Write(folder + L"big.swf", big);
  }
  const std::wstring compiler = Tree_Path(PBC_COMPILER);
  const std::string m = To_Ansi(folder);
  std::vector<std::wstring> programs;
  for (const char* game : {"small", "big"}) {
    tivolda::Player_Settings s;
    s.website_name = "Bench";
    s.wait_time = "5000";
    s.request_parameter_name = "FlashID";
    s.ad_flash_file = m + "Loading.swf";
    s.click_sound_file = m + "Click.wav";
    s.logo_file = m + "Logo.jpg";
    const tivolda::Player_Game g{m + game + ".swf", game, m + "intro.htm"};
    const tivolda::Generated_Text source = tivolda::Player_Source_Text(s, g);
    const std::wstring name = From_Ansi(game);
    Write(folder + name + L".pb", source.text);
    if (!Run_And_Wait(L"\"" + compiler + L"\" " + name + L".pb /EXE " + name + L".exe", folder)) {
      std::printf("the %s player does not compile\n", game);
      return 1;
    }
    programs.push_back(folder + name + L".exe");
  }
  const int runs = 7;
  std::vector<double> times[2], memory[2];
  for (int i = 0; i < runs; ++i)
    for (int p = 0; p < 2; ++p) {
      const Start s = Start_Once(programs[static_cast<std::size_t>(p)], folder);
      times[p].push_back(s.seconds);
      memory[p].push_back(s.private_mb);
    }
  const auto stub = tivolda::File_Size(compiler.substr(0, compiler.find_last_of(L'\\') + 1) + L"PBRuntime.exe");
  const auto big_size = tivolda::File_Size(programs[1]);
  std::printf("player start, window shown (median of %d): 1 KB game %.3f s, 50 MB game %.3f s, ratio %.2f (goal <= 1.5)\n",
              runs, Median(times[0]), Median(times[1]), Median(times[1]) / Median(times[0]));
  std::printf("private memory once shown: 1 KB game %.1f MB, 50 MB game %.1f MB, difference %.1f MB (goal <= 10)\n",
              Median(memory[0]), Median(memory[1]), Median(memory[1]) - Median(memory[0]));
  std::printf("program of the 50 MB game: %.1f MB; runtime stub PBRuntime.exe, stripped: %llu bytes (aim <= 400 KB)\n",
              big_size ? static_cast<double>(*big_size) / (1 << 20) : -1.0,
              stub ? static_cast<unsigned long long>(*stub) : 0ULL);
  return 0;
}
