// The scripts' outside in the control: the output file, the shell, the events.
#include "script_outside.hpp"

#include <algorithm>
#include <cmath>

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "whole_file.hpp"

namespace tivolda::flash {

namespace {

std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

bool Starts_Folded(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && script::Equal_Folded(text.substr(0, prefix.size()), prefix);
}

}  // namespace

bool Opens_Browser(std::u16string_view url, std::u16string_view target) {
  return (Starts_Folded(url, u"http://") || Starts_Folded(url, u"https://")) && target == u"_blank";
}

Script_Outside::Script_Outside(const flash::Trace& trace)
    : trace_(trace), output_(Environment_Variable(L"TIVOLDA_FLASH_OUTPUT")) {}

void Script_Outside::Trace(std::string_view utf8) {
  if (output_.empty()) return;
  std::string line(utf8);
  line += '\n';
  Append_File(output_, line);
}

void Script_Outside::Fs_Command(std::u16string_view command, std::u16string_view args) {
  trace_.Write(L"FSCommand", {Wide(command), Wide(args)});
  if (on_fs_command) on_fs_command(Wide(command), Wide(args));
}

void Script_Outside::Get_Url(std::u16string_view url, std::u16string_view target) {
  const bool opens = Opens_Browser(url, target);
  trace_.Write(L"GetURL", {Wide(url), Wide(target), opens ? L"opened" : L"not followed"});
  if (!opens) return;
  const std::wstring address = Wide(url);
  ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void Script_Outside::Show_Mouse(bool show) {
  if (on_show_mouse) on_show_mouse(show);
}

std::filesystem::path Script_Outside::Shared_Object_Folder() {
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, folder)))
    return {};
  return std::filesystem::path(folder) / L"Tivolda" / L"Flash";
}

namespace {

// FILETIME counts 100 ns steps from 1601; Date milliseconds from 1970.
constexpr double kFileTimeAt1970 = 116444736000000000.0;
constexpr double kFirstFileTimeMs = -11644473600000.0;      // 1601-01-01
constexpr double kLastSystemTimeMs = 910692730085000.0;     // 30827-12-31

ULONGLONG Ticks(const FILETIME& t) { return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

}  // namespace

std::optional<double> Script_Outside::Wall_Clock_Utc_Ms() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return std::floor((static_cast<double>(Ticks(now)) - kFileTimeAt1970) / 10000.0);
}

double Script_Outside::Local_Offset_Min(double utc_ms) {
  // Moments the system cannot name take the zone's rule at the nearest one it can.
  if (std::isnan(utc_ms)) return 0;
  utc_ms = std::clamp(utc_ms, kFirstFileTimeMs, kLastSystemTimeMs);
  const auto ticks = static_cast<ULONGLONG>(utc_ms * 10000.0 + kFileTimeAt1970);
  const FILETIME utc_file{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utc, local;
  FILETIME local_file;
  if (!FileTimeToSystemTime(&utc_file, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
      !SystemTimeToFileTime(&local, &local_file))
    return 0;
  return (static_cast<double>(Ticks(local_file)) - static_cast<double>(ticks)) / 600000000.0;
}

std::optional<std::uint32_t> Script_Outside::Random_Seed() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  return static_cast<std::uint32_t>(counter.QuadPart ^ (counter.QuadPart >> 32) ^ GetCurrentProcessId());
}

}  // namespace tivolda::flash
