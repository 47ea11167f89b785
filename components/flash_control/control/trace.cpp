#include "trace.hpp"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "ansi_text.hpp"
#include "whole_file.hpp"

namespace tivolda::flash {

std::wstring Environment_Variable(const wchar_t* name) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(n + 1);
  }
}

namespace {

std::uint64_t Now_Ms() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  const std::uint64_t ticks = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return ticks / 10000 - 11644473600000ULL;
}

}  // namespace

Trace::Trace()
    : path_(Environment_Variable(L"TIVOLDA_FLASH_TRACE")),
      frames_(Environment_Variable(L"TIVOLDA_FLASH_TRACE_FRAMES") == L"1") {}

void Trace::Write(const wchar_t* call, std::initializer_list<std::wstring> arguments) const {
  if (path_.empty()) return;
  std::wstring line = std::to_wstring(Now_Ms()) + L"\t" + call;
  for (const std::wstring& argument : arguments) line += L"\t" + argument;
  line += L"\r\n";
  // Opened for each line, shared: several controls and processes may append.
  Append_File(path_, To_Utf8(line));
}

}  // namespace tivolda::flash
