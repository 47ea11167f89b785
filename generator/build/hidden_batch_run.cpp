#include "hidden_batch_run.hpp"

#include "ansi_text.hpp"

#include <cwctype>
#include <memory>
#include <utility>

namespace tivolda {
namespace {

// The batch file's path reaches the interpreter through this variable of
// its own environment, never through its command line: a command line is
// subject to "%" expansion, and a path may hold "%" signs. The expanded
// value stands inside double quotes, where "&", "^", "(", ")" and blanks are
// plain characters, and an expanded value is never expanded again.
constexpr wchar_t kBatchVariable[] = L"TIVOLDA_BUILD_BATCH_FILE";

// /d: no AutoRun commands from the registry; /v:off: "!" is a plain
// character; /s /c: the text after /c loses its outer quotes only, leaving
// the quoted path.
std::wstring Interpreter_Command_Line() {
  return std::wstring(L"cmd.exe /d /v:off /s /c \"\"%") + kBatchVariable + L"%\"\"";
}

struct Environment_Strings_Free {
  void operator()(wchar_t* block) const { FreeEnvironmentStringsW(block); }
};

bool Names_Variable(std::wstring_view entry, std::wstring_view name) {
  if (entry.size() <= name.size() || entry[name.size()] != L'=') return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (std::towupper(entry[i]) != std::towupper(name[i])) return false;
  }
  return true;
}

// This process's environment with the batch variable set: entries each
// ending in a NUL, the block ending in one more.
std::wstring Environment_With_Batch_File(const std::wstring& batch_file) {
  std::wstring block;
  const std::unique_ptr<wchar_t, Environment_Strings_Free> current(GetEnvironmentStringsW());
  for (const wchar_t* entry = current.get(); entry != nullptr && *entry != L'\0';) {
    const std::wstring_view text(entry);
    if (!Names_Variable(text, kBatchVariable)) {
      block.append(text);
      block.push_back(L'\0');
    }
    entry += text.size() + 1;
  }
  block.append(kBatchVariable).append(L"=").append(batch_file);
  block.push_back(L'\0');
  block.push_back(L'\0');
  return block;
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
  std::wstring environment = Environment_With_Batch_File(From_Ansi(ansi_batch_file));
  std::wstring command_line = Interpreter_Command_Line();
  const std::wstring working_folder = From_Ansi(ansi_working_folder);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(interpreter.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, environment.data(),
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
