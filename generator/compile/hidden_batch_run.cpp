#include "hidden_batch_run.hpp"

#include "ansi_text.hpp"

#include <utility>

namespace tivolda {
namespace {

// The interpreter expands "%name%" on its command line, inside double quotes
// too, and has no escape for "%" there. Each "%" of the path is therefore
// written as "%%cd:~,%": "%%" names no variable, so its first "%" stays as it
// is; "%cd:~,%" is the empty start of the variable "cd", which is always set.
// The rest of the path stands between double quotes, where "&", "^", "(",
// ")" and blanks are plain characters.
std::wstring Percent_Safe(const std::wstring& path) {
  std::wstring safe;
  for (wchar_t c : path) {
    if (c == L'%') {
      safe += L"%%cd:~,%";
    } else {
      safe += c;
    }
  }
  return safe;
}

// /d: no AutoRun commands from the registry; /e:on: the "cd" substring
// above works even where extensions are switched off; /v:off: "!" is a plain
// character; /s /c: the text after /c loses its outer quotes only, leaving
// the quoted path.
std::wstring Interpreter_Command_Line(const std::wstring& batch_file) {
  return L"cmd.exe /d /e:on /v:off /s /c \"\"" + Percent_Safe(batch_file) + L"\"\"";
}

std::wstring Interpreter_Path() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return std::wstring(folder, length) + L"\\cmd.exe";
}

}  // namespace

std::optional<Hidden_Batch_Run> Hidden_Batch_Run::Start(const std::string& ansi_batch_file,
                                                        const std::string& ansi_working_folder) {
  const std::wstring interpreter = Interpreter_Path();
  if (interpreter.empty()) return std::nullopt;
  std::wstring command_line = Interpreter_Command_Line(From_Ansi(ansi_batch_file));
  const std::wstring working_folder = From_Ansi(ansi_working_folder);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(interpreter.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW, nullptr,
                      working_folder.empty() ? nullptr : working_folder.c_str(), &startup,
                      &process)) {
    return std::nullopt;
  }
  CloseHandle(process.hThread);
  return Hidden_Batch_Run(process.hProcess);
}

Hidden_Batch_Run::Hidden_Batch_Run(Hidden_Batch_Run&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)) {}

Hidden_Batch_Run& Hidden_Batch_Run::operator=(Hidden_Batch_Run&& other) noexcept {
  if (this != &other) {
    if (process_ != nullptr) CloseHandle(process_);
    process_ = std::exchange(other.process_, nullptr);
  }
  return *this;
}

Hidden_Batch_Run::~Hidden_Batch_Run() {
  if (process_ != nullptr) CloseHandle(process_);
}

bool Hidden_Batch_Run::Wait_For_End(std::chrono::milliseconds limit) const {
  const auto ms = limit.count() < 0 ? 0 : limit.count();
  const DWORD timeout = ms >= static_cast<long long>(INFINITE) ? INFINITE - 1 : static_cast<DWORD>(ms);
  return WaitForSingleObject(process_, timeout) == WAIT_OBJECT_0;
}

}  // namespace tivolda
