// Which program paths the compiler refuses to write before it looks at
// the disk: the names Windows keeps for devices (NUL, CON, COM1...), in any
// folder, letter case and with any extension, and the device namespace.
#pragma once

#include <cstddef>
#include <string>

namespace pbc {

template <typename String>
bool Names_A_Device(const String& path) {
  using Char = typename String::value_type;
  const auto lower = [](Char c) { return (c >= 'A' && c <= 'Z') ? static_cast<Char>(c - 'A' + 'a') : c; };
  if (path.size() >= 4 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/') &&
      (path[2] == '.' || path[2] == '?') && (path[3] == '\\' || path[3] == '/')) {
    // \\?\C:\... is an ordinary path written the long way; anything else there is a device.
    const bool drive = path.size() >= 7 && path[2] == '?' && path[5] == ':';
    if (!drive) return true;
  }
  std::size_t start = path.find_last_of(String{Char('\\'), Char('/'), Char(':')});
  start = start == String::npos ? 0 : start + 1;
  std::string stem;
  for (std::size_t i = start; i < path.size() && path[i] != '.'; ++i) {
    const Char c = lower(path[i]);
    stem += (c > 0 && c < 0x80) ? static_cast<char>(c) : '?';
  }
  while (!stem.empty() && (stem.back() == ' ')) stem.pop_back();
  static const char* const kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  for (const char* d : kDevices)
    if (stem == d) return true;
  return stem.size() == 4 && (stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0) &&
         stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace pbc
