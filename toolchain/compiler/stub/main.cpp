// PBRuntime.exe: the runtime stub. A compiled program is this stub with a
// payload appended (payload_layout.hpp); the stub maps its own file, finds
// the payload and runs the program in it. The data section stays in the
// mapped view: ?Label is an address in it.
#include "ansi_text.hpp"
#include "crash_report.hpp"
#include "interpreter.hpp"
#include "library.hpp"
#include "mapped_file.hpp"
#include "parser.hpp"
#include "payload.hpp"
#include "program.hpp"
#include "windows_host.hpp"

#include <windows.h>

#include <string>

namespace pbc {
namespace {

// A fault ends the program with a message box (and a line on the error
// output, when there is one).
void Report(const std::string& text) {
  const std::wstring wide = tivolda::From_Ansi(text);
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err != nullptr && err != INVALID_HANDLE_VALUE) {
    const std::string line = text + "\r\n";
    DWORD wrote = 0;
    WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &wrote, nullptr);
  }
  MessageBoxW(nullptr, wide.c_str(), L"Runtime error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

int Main() {
  Install_Crash_Report();
  const win::Mapped_File own(tivolda::Module_Path());
  if (own.bytes() == nullptr) {
    Report("The program can't read its own file.");
    return 1;
  }
  try {
    // A damaged file is refused before any of it runs.
    const payload::Loaded_Payload p = payload::Read_Payload(own.bytes(), own.size());
    payload::Check_Data(p);
    const Program program = Parse(p.program_text);
    Program_Data data;
    data.bytes = p.data;
    data.size = p.data_size;
    data.labels = p.labels;
    data.functions = p.functions;
    // The library's windows stay while the message of a fault is shown.
    pblib::Library library;
    Windows_Host host(library);
    try {
      return Run_Program(program, data, host);
    } catch (const Runtime_Error& e) {
      Report("Line " + std::to_string(e.line()) + ": " + e.what());
    }
  } catch (const std::exception& e) {
    Report(std::string("This program is damaged: ") + e.what() + ".");
  }
  return 1;
}

}  // namespace
}  // namespace pbc

int main() { return pbc::Main(); }
