// PBRuntime.exe: the runtime stub. A compiled program is this stub with a
// payload appended (payload_layout.hpp); the stub finds the payload in its
// own file and runs the program in it.
#include "ansi_text.hpp"
#include "interpreter.hpp"
#include "parser.hpp"
#include "payload.hpp"
#include "win_files.hpp"

#include <windows.h>

#include <string>

namespace pbc {
namespace {

using tivolda::From_Ansi;
using tivolda::To_Ansi;

class Windows_Host : public Runtime_Host {
 public:
  bool Open_Console() override {
    out_ = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out_ == nullptr || out_ == INVALID_HANDLE_VALUE) {
      if (!AllocConsole()) return false;
      out_ = GetStdHandle(STD_OUTPUT_HANDLE);
    }
    return out_ != nullptr && out_ != INVALID_HANDLE_VALUE;
  }
  void Print(const std::string& text) override {
    if (out_ == nullptr) return;
    DWORD wrote = 0;
    WriteFile(out_, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
  }
  std::string Temporary_Directory() override {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    std::wstring path(buffer, n);
    wchar_t long_path[32768];
    const DWORD m = GetLongPathNameW(path.c_str(), long_path, 32768);
    if (m > 0 && m < 32768) path.assign(long_path, m);
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    return To_Ansi(path);
  }
  int Message_Box(const std::string& title, const std::string& text, std::int64_t flags) override {
    return MessageBoxW(nullptr, From_Ansi(text).c_str(), From_Ansi(title).c_str(), static_cast<UINT>(flags));
  }
  void Delay(std::int64_t ms) override { Sleep(ms < 0 ? 0 : static_cast<DWORD>(ms)); }
  std::int64_t Milliseconds() override { return static_cast<std::int64_t>(GetTickCount()); }
  bool Write_File(const std::string& path, const std::uint8_t* bytes, std::size_t size) override {
    return win::Write_Whole_File(From_Ansi(path), bytes, size);
  }
  bool Delete_File(const std::string& path) override { return DeleteFileW(From_Ansi(path).c_str()) != 0; }
  std::int64_t File_Size(const std::string& path) override {
    const auto size = win::File_Size(From_Ansi(path));
    return size ? static_cast<std::int64_t>(*size) : -1;
  }

 private:
  HANDLE out_ = nullptr;
};

void Report(const std::string& text) {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD wrote = 0;
  const std::string line = text + "\r\n";
  if (err != nullptr && err != INVALID_HANDLE_VALUE &&
      WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &wrote, nullptr))
    return;
  MessageBoxW(nullptr, From_Ansi(text).c_str(), L"PureBasic runtime", MB_OK | MB_ICONERROR);
}

int Main() {
  const auto file = win::Read_Whole_File(win::Own_Path());
  if (!file) {
    Report("The program can't read its own file.");
    return 1;
  }
  try {
    const payload::Loaded_Payload p = payload::Read_Payload(file->data(), file->size());
    const Program program = Parse(p.program_text);
    Program_Data data;
    data.bytes = p.data;
    data.size = p.data_size;
    data.labels = p.labels;
    Windows_Host host;
    return Run_Program(program, data, host);
  } catch (const Runtime_Error& e) {
    Report("Runtime error at line " + std::to_string(e.line()) + ": " + e.what());
  } catch (const std::exception& e) {
    Report(std::string("This program is damaged: ") + e.what() + ".");
  }
  return 1;
}

}  // namespace
}  // namespace pbc

int main() { return pbc::Main(); }
