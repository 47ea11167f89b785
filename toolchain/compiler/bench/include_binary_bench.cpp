// Benchmark: compile a source that embeds 50 MB of media with IncludeBinary
// and compare the time with copying the same bytes. Run it in the Windows
// test bench:
//   tools/winebench/bench.sh run DIR build/win32/toolchain/compiler/pbc_include_binary_bench.exe COMPILER
// where COMPILER is the Windows path of PBCompiler.exe. Reports; asserts nothing.
#include "run_and_wait.hpp"
#include "whole_file.hpp"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double Seconds_Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::printf("usage: pbc_include_binary_bench COMPILER.exe\n");
    return 2;
  }
  const std::wstring compiler = argv[1];
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"pbc_bench\\";
  CreateDirectoryW(folder.c_str(), nullptr);

  constexpr std::size_t kMedia = 50u * 1024 * 1024;
  std::vector<std::uint8_t> media(kMedia);
  std::uint32_t x = 12345;
  for (auto& b : media) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  if (!tivolda::Write_File(folder + L"media.bin", media.data(), media.size())) return 1;
  tivolda::Write_File(folder + L"tiny.bin", media.data(), 1);
  const std::string tiny =
      "DataSection\r\n  Media:\r\n    IncludeBinary \"tiny.bin\"\r\n  Media_End:\r\nEndDataSection\r\n";
  tivolda::Write_File(folder + L"tiny.pb", tiny);
  const std::string source =
      "OpenConsole()\r\nPrintN(Str(?Media_End - ?Media))\r\nDataSection\r\n  Media:\r\n"
      "    IncludeBinary \"media.bin\"\r\n  Media_End:\r\nEndDataSection\r\n";
  tivolda::Write_File(folder + L"bench.pb", source);

  double best_compile = 1e9, best_copy = 1e9, best_tiny = 1e9;
  for (int round = 0; round < 3; ++round) {
    DeleteFileW((folder + L"bench.exe").c_str());
    DeleteFileW((folder + L"copy.bin").c_str());
    auto start = std::chrono::steady_clock::now();
    if (!Run_And_Wait(L"\"" + compiler + L"\" bench.pb /EXE bench.exe", folder)) {
      std::printf("the compiler failed\n");
      return 1;
    }
    best_compile = std::min(best_compile, Seconds_Since(start));
    start = std::chrono::steady_clock::now();
    Run_And_Wait(L"\"" + compiler + L"\" tiny.pb /EXE tiny.exe", folder);
    best_tiny = std::min(best_tiny, Seconds_Since(start));
    start = std::chrono::steady_clock::now();
    CopyFileW((folder + L"media.bin").c_str(), (folder + L"copy.bin").c_str(), FALSE);
    best_copy = std::min(best_copy, Seconds_Since(start));
  }
  std::printf(
      "compile with 50 MB IncludeBinary: %.3f s\n"
      "compile of the same without media: %.3f s (process start, stub, checks)\n"
      "copy of the same 50 MB:            %.3f s\n"
      "ratio, whole compile to copy:      %.2f\n"
      "ratio, media part to copy:         %.2f (goal: at most 2)\n",
      best_compile, best_tiny, best_copy, best_compile / best_copy, (best_compile - best_tiny) / best_copy);
  return 0;
}
