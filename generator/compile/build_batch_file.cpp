#include "build_batch_file.hpp"

namespace tivolda {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Joins lines, each followed by CR LF.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += kLineEnd;
  }
  return text;
}

}  // namespace

std::string Batch_Quoted(std::string_view path) {
  std::string quoted = "\"";
  for (char c : path) {
    quoted += c;
    if (c == '%') quoted += '%';  // "%" is never a trail byte
  }
  quoted += '"';
  return quoted;
}

std::string Compile_Batch_Text(const Build_Paths& paths, std::string_view compiler_folder,
                               std::string_view icon) {
  const std::string compiler = std::string(compiler_folder) + "PBCompiler.exe";
  return Lines({
      "cd " + Batch_Quoted(paths.game_folder),
      Batch_Quoted(compiler) + " " + Batch_Quoted(paths.player_source) + " /EXE " +
          Batch_Quoted(paths.program) + " /RESOURCE " + Batch_Quoted(paths.resource_script) +
          " /ICON " + Batch_Quoted(icon) + " > " + Batch_Quoted(paths.log),
  });
}

std::string Delete_Batch_Text(const Build_Paths& paths) {
  return Lines({
      "del " + Batch_Quoted(paths.player_source),
      "del " + Batch_Quoted(paths.resource_script),
      "del " + Batch_Quoted(paths.log),
      "del " + Batch_Quoted(paths.batch_file),
  });
}

}  // namespace tivolda
