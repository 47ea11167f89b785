#include "compiler_log.hpp"

#include "file_bytes.hpp"

namespace tivolda {
namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr int kHeaderLines = 3;
// "Tivolda生成器" in code page 936.
constexpr std::string_view kGeneratorName = "Tivolda\xC9\xFA\xB3\xC9\xC6\xF7";

std::string Opening_Frame() {
  std::string text(kLineBreak);
  text += std::string(42, '*');
  text += kLineBreak;
  text += std::string(13, ' ');
  text += kGeneratorName;
  text += kLineBreak;
  return text;
}

std::string Closing_Frame() {
  std::string text(kLineBreak);
  text += std::string(5, ' ') + std::string(10, '*') + "  ( Over )  " + std::string(10, '*') +
          std::string(5, ' ');
  for (int i = 0; i < 3; ++i) text += kLineBreak;
  return text;
}

}  // namespace

std::string Framed_Compiler_Log(std::string_view log_text) {
  std::string text = Opening_Frame();
  int line_number = 0;
  std::size_t at = 0;
  while (at < log_text.size()) {
    const std::size_t end = log_text.find_first_of("\r\n", at);
    const std::size_t line_end = end == std::string_view::npos ? log_text.size() : end;
    if (++line_number > kHeaderLines) {
      text += log_text.substr(at, line_end - at);
      text += kLineBreak;
    }
    at = line_end;
    if (at == log_text.size()) break;
    const bool cr_lf = log_text[at] == '\r' && at + 1 < log_text.size() && log_text[at + 1] == '\n';
    at += cr_lf ? 2 : 1;
  }
  text += Closing_Frame();
  return text;
}

std::string Read_Compiler_Log(const std::string& log_path) {
  // Narrow file names are in the ANSI code page on Windows, as the path is.
  return Framed_Compiler_Log(Read_File_Bytes(log_path).value_or(std::string()));
}

}  // namespace tivolda
