#include "bracketed_title.hpp"

#include "file_bytes.hpp"

namespace tivolda {
namespace {

// "【" and "】" in the ANSI code page (A1 BE and A1 BF in code page 936).
constexpr std::string_view kOpenMark = "\xA1\xBE";
constexpr std::string_view kCloseMark = "\xA1\xBF";

// Position of the first whole character `mark` in `line`, or npos.
std::size_t find_character(std::string_view line, std::string_view mark, LeadBytePredicate is_lead) {
  std::size_t i = 0;
  while (i < line.size()) {
    const bool wide = is_lead(static_cast<unsigned char>(line[i])) && i + 1 < line.size();
    const std::size_t width = wide ? 2 : 1;
    if (line.substr(i, width) == mark) return i;
    i += width;
  }
  return std::string_view::npos;
}

}  // namespace

std::string Bracketed_Title_In(std::string_view line, LeadBytePredicate is_lead) {
  const std::size_t open = find_character(line, kOpenMark, is_lead);
  const std::size_t close = find_character(line, kCloseMark, is_lead);
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return {};
  const std::size_t start = open + kOpenMark.size();
  return std::string(line.substr(start, close - start));
}

std::string First_Line_Of(const std::string& path) { return Read_First_Line(path); }

std::string Bracketed_Title_Of(const std::string& intro_path, LeadBytePredicate is_lead) {
  return Bracketed_Title_In(First_Line_Of(intro_path), is_lead);
}

}  // namespace tivolda
