#include "call_trace.hpp"

#include <cstdint>
#include <vector>

#include "whole_file.hpp"

namespace tivolda::skins {
namespace {

// Read as UTF-16: the ANSI form of the call measures a path of double-byte
// characters short and cuts it.
std::wstring Trace_Path() {
  wchar_t name[sizeof kTraceVariable];
  for (std::size_t i = 0; i < sizeof kTraceVariable; ++i) name[i] = static_cast<wchar_t>(kTraceVariable[i]);
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::vector<wchar_t> path(size);
  const DWORD length = GetEnvironmentVariableW(name, path.data(), size);
  if (length == 0 || length >= size) return {};
  return std::wstring(path.data(), length);
}

}  // namespace

std::string Handle_Text(HWND window) {
  return std::to_string(static_cast<std::uintptr_t>(reinterpret_cast<std::uintptr_t>(window)));
}

std::string Text_Argument(const char* text) { return text ? std::string(text) : std::string("(null)"); }

void Trace_Call(const char* export_name, std::initializer_list<std::string> arguments, long long result) {
  const std::wstring path = Trace_Path();
  if (path.empty()) return;
  std::string line = std::to_string(GetTickCount()) + "\t" + export_name;
  for (const std::string& argument : arguments) line += "\t" + argument;
  line += "\t=" + std::to_string(result) + "\r\n";
  Append_File(path, line);
}

}  // namespace tivolda::skins
