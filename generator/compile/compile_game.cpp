#include "compile_game.hpp"

#include "ansi_text.hpp"
#include "build_batch_file.hpp"
#include "compiler_log.hpp"
#include "file_bytes.hpp"
#include "hidden_batch_run.hpp"

#include <windows.h>

#include <optional>
#include <string>
#include <thread>

namespace tivolda {
namespace {

// The last-write time of a file, or nothing when there is no such file.
std::optional<ULONGLONG> Written_At(const std::string& ansi_path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(From_Ansi(ansi_path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  return (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

ULONGLONG Now() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

// Whether this compile wrote the program: it is there, it was not there
// before or its time has changed, and it is not older than the compile
// (two seconds' grace for file systems that keep coarse times).
bool Program_Written(const std::string& program, const std::optional<ULONGLONG>& before, ULONGLONG start) {
  constexpr ULONGLONG kGrace = 2ULL * 10'000'000ULL;  // in 100 ns steps
  const std::optional<ULONGLONG> after = Written_At(program);
  return after && after != before && *after + kGrace >= start;
}

std::string Lead_Text(Log_Lead lead) { return lead == Log_Lead::Line_Break ? "\r\n" : ""; }

// What the output says of a compiler that is still at work after the limit.
std::string Still_Running_Report(const Build_Paths& paths, std::chrono::milliseconds waited) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(waited).count();
  return "\r\n" + To_Ansi(L"编译器在 " + std::to_wstring(seconds) +
                          L" 秒后仍未结束，本游戏按失败处理；中间文件保留在 ") +
         paths.game_folder + "\r\n";
}

}  // namespace

bool Compile_Game(const Build_Paths& paths, std::string_view compiler_folder,
                  std::string_view icon, Log_Lead lead, Compiler_Output& output,
                  const Compile_Timing& timing, Compile_Times* times) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Compile_Times spent;
  const auto finish = [&](bool result) {
    spent.total = Clock::now() - start;
    if (times != nullptr) *times = spent;
    return result;
  };

  const std::optional<ULONGLONG> program_before = Written_At(paths.program);
  const ULONGLONG compile_start = Now();
  if (!Write_File_Bytes(paths.batch_file, Compile_Batch_Text(paths, compiler_folder, icon))) {
    return finish(false);
  }
  const auto compile_run = Hidden_Batch_Run::Start(paths.batch_file, paths.game_folder);
  if (!compile_run) return finish(false);

  const Clock::time_point wait_start = Clock::now();
  std::this_thread::sleep_for(timing.pause);
  const bool ended = compile_run->Wait_For_End(timing.run_limit);
  spent.waiting = Clock::now() - wait_start;
  if (!ended) {
    output.Append(Lead_Text(lead) + Still_Running_Report(paths, timing.pause + timing.run_limit));
    return finish(false);
  }

  Write_File_Bytes(paths.batch_file, Delete_Batch_Text(paths));
  output.Append(Lead_Text(lead) + Read_Compiler_Log(paths.log));
  // The delete run is over before the next build may write the same files
  // (a game in two rows of a batch): else its "del" lines would take the
  // fresh files of that build, and the command interpreter, which reads a
  // batch file as it goes, would read on in the rewritten one. Its end is
  // not looked at: a file that could not be deleted is not reported.
  const Clock::time_point delete_start = Clock::now();
  if (const auto delete_run = Hidden_Batch_Run::Start(paths.batch_file, paths.game_folder)) {
    delete_run->Wait_For_End(timing.run_limit);
  }
  spent.waiting += Clock::now() - delete_start;
  return finish(Program_Written(paths.program, program_before, compile_start));
}

}  // namespace tivolda
