#include "ansi_text.hpp"

#include <windows.h>

#include <climits>

namespace tivolda {
namespace {

std::string narrow(UINT code_page, std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int n = static_cast<int>(wide.size());
  const int bytes = WideCharToMultiByte(code_page, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(code_page, 0, wide.data(), n, out.data(), bytes, nullptr, nullptr);
  return out;
}

std::wstring widen(UINT code_page, std::string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int n = static_cast<int>(text.size());
  const int chars = MultiByteToWideChar(code_page, 0, text.data(), n, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(chars > 0 ? chars : 0), L'\0');
  if (chars > 0) MultiByteToWideChar(code_page, 0, text.data(), n, out.data(), chars);
  return out;
}

}  // namespace

std::string To_Ansi(std::wstring_view wide) { return narrow(CP_ACP, wide); }

std::optional<std::string> To_Ansi_Exactly(std::wstring_view wide) {
  std::string ansi = To_Ansi(wide);
  if (From_Ansi(ansi) != wide) return std::nullopt;
  return ansi;
}

std::wstring From_Ansi(std::string_view ansi) { return widen(CP_ACP, ansi); }

std::string To_Utf8(std::wstring_view wide) { return narrow(CP_UTF8, wide); }

std::wstring From_Utf8(std::string_view utf8) { return widen(CP_UTF8, utf8); }

}  // namespace tivolda
