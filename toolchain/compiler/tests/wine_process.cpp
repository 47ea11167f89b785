#include "wine_process.hpp"

#include "ansi_text.hpp"
#include "tree_path.hpp"
#include "whole_file.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace pbc::testing {

using tivolda::To_Ansi;

std::wstring Windows_Path(std::string unix_path) { return tivolda::testing::Tree_Path(std::move(unix_path)); }

void Write_File(const std::wstring& path, const std::string& bytes) {
  ASSERT_TRUE(tivolda::Write_File(path, bytes)) << To_Ansi(path);
}

std::string Read_File(const std::wstring& path) { return tivolda::Read_File(path).value_or(std::string()); }

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

namespace {

DWORD WINAPI Read_All(void* p) {
  auto* job = static_cast<std::pair<HANDLE, std::string*>*>(p);
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(job->first, buffer, sizeof buffer, &got, nullptr) && got > 0) job->second->append(buffer, got);
  return 0;
}

// The calling process's environment block with the given NAME=value entries added.
std::wstring Environment_With(const std::vector<std::wstring>& extra) {
  std::wstring block;
  wchar_t* env = GetEnvironmentStringsW();
  for (const wchar_t* p = env; *p != L'\0'; p += wcslen(p) + 1) {
    const std::wstring entry(p);
    bool replaced = false;
    for (const std::wstring& e : extra)
      if (_wcsnicmp(entry.c_str(), e.c_str(), e.find(L'=') + 1) == 0) replaced = true;
    if (!replaced) block += entry + L'\0';
  }
  FreeEnvironmentStringsW(env);
  for (const std::wstring& e : extra) block += e + L'\0';
  return block + L'\0';
}

}  // namespace

Running_Program::Running_Program(const std::wstring& command_line, const std::wstring& folder,
                                 const std::vector<std::wstring>& environment) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE write_end = nullptr;
  CreatePipe(&read_end_, &write_end, &sa, 0);
  SetHandleInformation(read_end_, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = write_end;
  si.hStdError = write_end;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  std::wstring line = command_line;
  std::wstring env = Environment_With(environment);
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT,
                     environment.empty() ? nullptr : env.data(), folder.c_str(), &si, &pi)) {
    process_ = pi.hProcess;
    thread_ = pi.hThread;
    id_ = pi.dwProcessId;
  } else {
    ADD_FAILURE() << "can't start: " << To_Ansi(command_line);
  }
  CloseHandle(write_end);
  job_ = {read_end_, &output_};
  reader_ = CreateThread(nullptr, 0, Read_All, &job_, 0, nullptr);
}

Running_Program::~Running_Program() {
  if (process_ != nullptr && Running()) {
    TerminateProcess(process_, 998);
    WaitForSingleObject(process_, 5000);
  }
  if (reader_ != nullptr) {
    WaitForSingleObject(reader_, 5000);
    CloseHandle(reader_);
  }
  if (read_end_ != nullptr) CloseHandle(read_end_);
  if (thread_ != nullptr) CloseHandle(thread_);
  if (process_ != nullptr) CloseHandle(process_);
}

DWORD Running_Program::Wait(DWORD milliseconds) {
  if (process_ == nullptr) return 999;
  if (WaitForSingleObject(process_, milliseconds) != WAIT_OBJECT_0) return 999;
  if (reader_ != nullptr) WaitForSingleObject(reader_, 5000);
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

bool Running_Program::Running() const {
  return process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

std::string Running_Program::Output() { return output_; }

namespace {

struct Window_Search {
  DWORD id;
  std::vector<HWND> found;
};

BOOL CALLBACK Collect_Window(HWND w, LPARAM p) {
  Window_Search* s = reinterpret_cast<Window_Search*>(p);
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  if (owner == s->id) s->found.push_back(w);
  return TRUE;
}

}  // namespace

std::vector<HWND> Running_Program::Top_Windows() const {
  Window_Search search{id_, {}};
  EnumWindows(Collect_Window, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND Running_Program::Find_Window(const std::wstring& title, const wchar_t* window_class, DWORD milliseconds) const {
  const DWORD start = GetTickCount();
  do {
    for (HWND w : Top_Windows())
      if (IsWindowVisible(w) && Window_Text(w) == title && (window_class == nullptr || Class_Name(w) == window_class))
        return w;
    Sleep(50);
  } while (GetTickCount() - start < milliseconds && Running());
  return nullptr;
}

std::wstring Window_Text(HWND window) {
  wchar_t buffer[1024] = L"";
  GetWindowTextW(window, buffer, 1024);
  return buffer;
}

std::wstring Class_Name(HWND window) {
  wchar_t buffer[256] = L"";
  GetClassNameW(window, buffer, 256);
  return buffer;
}

std::wstring Message_Box_Text(HWND box) {
  HWND text = GetDlgItem(box, 0xFFFF);
  return text != nullptr ? Window_Text(text) : L"";
}

void Press_Button(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  ASSERT_NE(button, nullptr) << "no button " << id;
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

std::string Compile(const std::wstring& folder, const std::wstring& name, const std::string& source) {
  Write_File(folder + name + L".pb", source);
  DeleteFileW((folder + name + L".exe").c_str());
  Running_Program compiler(L"\"" + Windows_Path(PBC_COMPILER) + L"\" \"" + name + L".pb\" /EXE \"" + name + L".exe\"",
                           folder);
  compiler.Wait(60000);
  return compiler.Output();
}

namespace {

// A path quoted for the command interpreter, in the ANSI code page.
std::string Quoted(const std::wstring& path) {
  std::string q = "\"";
  for (char c : To_Ansi(path)) q += c == '%' ? std::string("%%") : std::string(1, c);
  return q + "\"";
}

}  // namespace

std::string Icon_File() {
  std::string image;
  auto put = [&](std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) image += static_cast<char>(v >> (8 * i));
  };
  put(40, 4); put(16, 4); put(32, 4); put(1, 2); put(32, 2); put(0, 4); put(16 * 16 * 4 + 16 * 4, 4);
  put(0, 4); put(0, 4); put(0, 4); put(0, 4);
  for (int i = 0; i < 16 * 16; ++i) put(0xFF00A0FF, 4);
  image += std::string(16 * 4, '\0');
  std::string ico;
  auto add = [&](std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) ico += static_cast<char>(v >> (8 * i));
  };
  add(0, 2); add(1, 2); add(1, 2);
  add(16, 1); add(16, 1); add(0, 1); add(0, 1); add(1, 2); add(32, 2);
  add(static_cast<std::uint32_t>(image.size()), 4); add(22, 4);
  return ico + image;
}

std::string Compile_Through_Batch(const std::wstring& folder, const std::wstring& name, const std::string& source,
                                  const std::string& script) {
  const std::wstring pb = folder + name + L".pb", exe = folder + name + L".exe", log = folder + name + L".log";
  const std::wstring rc = folder + name + L".rc", ico = folder + L"icon.ico", bat = folder + name + L".make.bat";
  Write_File(pb, source);
  DeleteFileW(exe.c_str());
  std::string command = Quoted(Windows_Path(PBC_COMPILER)) + " " + Quoted(pb) + " /EXE " + Quoted(exe);
  if (!script.empty()) {
    Write_File(rc, script);
    Write_File(ico, Icon_File());
    command += " /RESOURCE " + Quoted(rc) + " /ICON " + Quoted(ico);
  }
  Write_File(bat, "cd " + Quoted(folder.substr(0, folder.size() - 1)) + "\r\n" + command + " > " + Quoted(log) + "\r\n");
  Running_Program batch(L"\"" + bat + L"\"", folder);
  batch.Wait(60000);
  return Read_File(log);
}

std::wstring Version_String(const std::wstring& exe, const wchar_t* name) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  if (size == 0) return L"<no version resource>";
  std::vector<std::uint8_t> block(size);
  if (!GetFileVersionInfoW(exe.c_str(), 0, size, block.data())) return L"<unreadable>";
  void* value = nullptr;
  UINT length = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\000004b0\\") + name;
  if (!VerQueryValueW(block.data(), key.c_str(), &value, &length)) return L"<missing>";
  return std::wstring(static_cast<const wchar_t*>(value));
}

}  // namespace pbc::testing
