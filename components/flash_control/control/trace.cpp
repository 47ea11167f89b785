#include "trace.hpp"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "win_handles.hpp"

namespace tivolda::flash {

namespace {

std::wstring Environment(const wchar_t* name) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(n + 1);
  }
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::uint64_t Now_Ms() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  const std::uint64_t ticks = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return ticks / 10000 - 11644473600000ULL;
}

}  // namespace

Trace::Trace() : path_(Environment(L"TIVOLDA_FLASH_TRACE")), frames_(Environment(L"TIVOLDA_FLASH_TRACE_FRAMES") == L"1") {}

void Trace::Write(const wchar_t* call, std::initializer_list<std::wstring> arguments) const {
  if (path_.empty()) return;
  std::wstring line = std::to_wstring(Now_Ms()) + L"\t" + call;
  for (const std::wstring& argument : arguments) line += L"\t" + argument;
  line += L"\r\n";
  const std::string bytes = Utf8(line);
  // Opened for each line, shared: several controls and processes may append.
  const Unique_Handle file(CreateFileW(path_.c_str(), FILE_APPEND_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  DWORD written = 0;
  WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace tivolda::flash
