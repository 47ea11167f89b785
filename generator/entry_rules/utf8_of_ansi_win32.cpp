#include "utf8_of_ansi.hpp"

#include <windows.h>

#include <climits>
#include <vector>

namespace tivolda {

std::optional<std::string> Utf8_Of_Ansi(std::string_view ansi) {
  if (ansi.empty()) return std::string();
  if (ansi.size() > INT_MAX / 3) return std::nullopt;
  const int n = static_cast<int>(ansi.size());
  const int chars = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), n, nullptr, 0);
  if (chars <= 0) return std::nullopt;
  std::vector<wchar_t> wide(static_cast<std::size_t>(chars));
  if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), n, wide.data(), chars) != chars)
    return std::nullopt;
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), chars, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::nullopt;
  std::string out(static_cast<std::size_t>(bytes), '\0');
  if (WideCharToMultiByte(CP_UTF8, 0, wide.data(), chars, out.data(), bytes, nullptr, nullptr) != bytes)
    return std::nullopt;
  return out;
}

std::string Ansi_Of_Utf8(std::string_view utf8) {
  if (utf8.empty() || utf8.size() > INT_MAX / 2) return {};
  const int n = static_cast<int>(utf8.size());
  const int chars = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, nullptr, 0);
  if (chars <= 0) return {};
  std::vector<wchar_t> wide(static_cast<std::size_t>(chars));
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, wide.data(), chars);
  const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), chars, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), chars, out.data(), bytes, nullptr, nullptr);
  return out;
}

}  // namespace tivolda
