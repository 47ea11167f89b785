#include "call_trace.hpp"

#include <cstdint>
#include <vector>

namespace tivolda::skins {
namespace {

// Read as UTF-16 and turned into the ANSI code page here: the ANSI query of
// the variable's size counts characters under Wine, not bytes, and so cut a
// path with Chinese characters short.
std::string Trace_Path() {
  const DWORD size = GetEnvironmentVariableW(kTraceVariableW, nullptr, 0);
  if (size == 0) return {};
  std::vector<wchar_t> wide(size);
  const DWORD length = GetEnvironmentVariableW(kTraceVariableW, wide.data(), size);
  if (length == 0 || length >= size) return {};
  const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string path(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(length), path.data(), bytes, nullptr, nullptr);
  return path;
}

}  // namespace

std::string Handle_Text(HWND window) {
  return std::to_string(static_cast<std::uintptr_t>(reinterpret_cast<std::uintptr_t>(window)));
}

std::string Text_Argument(const char* text) { return text ? std::string(text) : std::string("(null)"); }

void Trace_Call(const char* export_name, std::initializer_list<std::string> arguments, long long result) {
  const std::string path = Trace_Path();
  if (path.empty()) return;
  std::string line = std::to_string(GetTickCount()) + "\t" + export_name;
  for (const std::string& argument : arguments) line += "\t" + argument;
  line += "\t=" + std::to_string(result) + "\r\n";
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace tivolda::skins
