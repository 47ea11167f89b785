// Stands in for PBCompiler.exe in the driver's tests, copied under that name
// into a test compiler folder. It prints three header lines, then what it was
// given, one line each (arguments exactly as received, its working folder,
// whether the source is there), and writes a small file at the /EXE path.
//
// "fake_pbcompiler.txt" beside it changes its behaviour, one word per line:
//   sleep_ms N   work N milliseconds before finishing (the last lines
//                and the program file come after that);
//   fail         report a syntax error, write no program, exit with 1;
//   copy_inputs  also copy the player source and the resource script to the
//                /EXE path + ".pb" and + ".rc", for tests that look at them.
#include "ansi_text.hpp"
#include "program.hpp"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using tivolda::To_Ansi;

struct Behaviour {
  unsigned long sleep_ms = 0;
  bool fail = false;
  bool copy_inputs = false;
};

Behaviour Read_Behaviour() {
  Behaviour behaviour;
  std::ifstream file(To_Ansi(tivolda::Module_Folder() + L"fake_pbcompiler.txt"));
  std::string word;
  while (file >> word) {
    if (word == "sleep_ms") file >> behaviour.sleep_ms;
    if (word == "fail") behaviour.fail = true;
    if (word == "copy_inputs") behaviour.copy_inputs = true;
  }
  return behaviour;
}

void Print_Line(const std::string& ansi) {
  const std::string line = ansi + "\r\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

bool File_Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring Option_Value(const std::vector<std::wstring>& arguments, const wchar_t* option) {
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == option) return arguments[i + 1];
  }
  return {};
}

}  // namespace

int main() {
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in CR LF as printed
  const Behaviour behaviour = Read_Behaviour();
  const std::vector<std::wstring> arguments = tivolda::Command_Line_Arguments();
  const std::wstring source = arguments.empty() ? std::wstring() : arguments.front();

  Print_Line("PureBasic stand-in for tests");
  Print_Line("Loading external libraries...");
  Print_Line("Starting compilation...");
  for (const std::wstring& argument : arguments) Print_Line("Arg: " + To_Ansi(argument));
  wchar_t folder[MAX_PATH];
  const DWORD folder_length = GetCurrentDirectoryW(MAX_PATH, folder);
  Print_Line("Folder: " + To_Ansi(std::wstring(folder, folder_length)));
  Print_Line(std::string("Source found: ") + (File_Exists(source) ? "yes" : "no"));

  Sleep(behaviour.sleep_ms);
  Print_Line(std::string("Source still there: ") + (File_Exists(source) ? "yes" : "no"));
  if (behaviour.fail) {
    Print_Line("Line 1: Syntax error.");
    return 1;
  }
  const std::wstring program = Option_Value(arguments, L"/EXE");
  std::ofstream(To_Ansi(program), std::ios::binary) << "MZ stand-in program";
  if (behaviour.copy_inputs) {
    CopyFileW(source.c_str(), (program + L".pb").c_str(), FALSE);
    CopyFileW(Option_Value(arguments, L"/RESOURCE").c_str(), (program + L".rc").c_str(), FALSE);
  }
  Print_Line("Executable created.");
  return 0;
}
