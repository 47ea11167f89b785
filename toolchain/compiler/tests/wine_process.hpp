// Running compiled programs under Wine from a test: the compiler (directly
// or through a build batch file as the generator writes one), a program with
// its output captured, the windows of a running program (its message boxes
// found by title, read and answered) and a program's version resource.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace pbc::testing {

std::wstring Windows_Path(std::string unix_path);

void Write_File(const std::wstring& path, const std::string& bytes);
// The whole file, or nothing when there is none.
std::string Read_File(const std::wstring& path);
bool Exists(const std::wstring& path);
// A 16 by 16, 32-bit icon of one image.
std::string Icon_File();

// A program started with its output (both streams) on a pipe that a thread
// collects; waited for and closed by the destructor.
class Running_Program {
 public:
  Running_Program(const std::wstring& command_line, const std::wstring& folder,
                  const std::vector<std::wstring>& environment = {});
  ~Running_Program();
  Running_Program(const Running_Program&) = delete;
  Running_Program& operator=(const Running_Program&) = delete;

  bool started() const { return process_ != nullptr; }
  DWORD id() const { return id_; }
  // The exit code, or 999 when it has not ended within the time.
  DWORD Wait(DWORD milliseconds = 30000);
  bool Running() const;
  std::string Output();  // after Wait

  // A top-level window of the process with this title (and class when
  // given), visible, waited for; null when none comes.
  HWND Find_Window(const std::wstring& title, const wchar_t* window_class = nullptr, DWORD milliseconds = 15000) const;
  // The windows of the process, their titles and classes.
  std::vector<HWND> Top_Windows() const;

 private:
  HANDLE process_ = nullptr;
  HANDLE thread_ = nullptr;
  HANDLE reader_ = nullptr;
  HANDLE read_end_ = nullptr;
  DWORD id_ = 0;
  std::string output_;
  std::pair<HANDLE, std::string*> job_{nullptr, nullptr};  // for the reading thread
};

std::wstring Window_Text(HWND window);
std::wstring Class_Name(HWND window);
// The text of a message box (its static control).
std::wstring Message_Box_Text(HWND box);
// Presses the button of the dialog with this id (IDOK, IDYES, IDNO...).
void Press_Button(HWND dialog, int id);

// Compiles source (bytes) at folder\name.pb into folder\name.exe with the
// compiler of this tree; returns its output.
std::string Compile(const std::wstring& folder, const std::wstring& name, const std::string& source);

// The same through a build batch file in the folder (a path ending in "\")
// that goes there and sends the compiler's output to folder\name.log, as the
// generator's does; returns the log. With a version resource script (not
// empty), the program also gets an icon of one 16 by 16 image.
std::string Compile_Through_Batch(const std::wstring& folder, const std::wstring& name, const std::string& source,
                                  const std::string& script);

// A value of the program's version resource (\StringFileInfo\000004b0\name),
// or "<...>" saying why there is none.
std::wstring Version_String(const std::wstring& exe, const wchar_t* name);

}  // namespace pbc::testing
