#include "ansi_text.hpp"

#include <windows.h>

#include <climits>

namespace tivolda {

std::string To_Ansi(std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int n = static_cast<int>(wide.size());
  const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_ACP, 0, wide.data(), n, out.data(), bytes, nullptr, nullptr);
  return out;
}

std::optional<std::string> To_Ansi_Exactly(std::wstring_view wide) {
  std::string ansi = To_Ansi(wide);
  if (From_Ansi(ansi) != wide) return std::nullopt;
  return ansi;
}

std::wstring From_Ansi(std::string_view ansi) {
  if (ansi.empty() || ansi.size() > INT_MAX) return {};
  const int n = static_cast<int>(ansi.size());
  const int chars = MultiByteToWideChar(CP_ACP, 0, ansi.data(), n, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(chars > 0 ? chars : 0), L'\0');
  if (chars > 0) MultiByteToWideChar(CP_ACP, 0, ansi.data(), n, out.data(), chars);
  return out;
}

}  // namespace tivolda
