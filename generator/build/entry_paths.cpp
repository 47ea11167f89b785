#include "entry_paths.hpp"

namespace tivolda {
namespace {

std::size_t after_last_backslash(std::string_view path) {
  const auto at = path.rfind('\\');
  return at == std::string_view::npos ? 0 : at + 1;
}

}  // namespace

std::string File_Name_Of(std::string_view path) {
  return std::string(path.substr(after_last_backslash(path)));
}

std::string Folder_Of(std::string_view path) {
  return std::string(path.substr(0, after_last_backslash(path)));
}

std::string Base_Name_Of(std::string_view path) {
  const std::size_t start = after_last_backslash(path);
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos || dot < start) return std::string(path.substr(start));
  return std::string(path.substr(start, dot - start));
}

std::string Intro_File_Of(std::string_view game_path) {
  return Folder_Of(game_path) + Base_Name_Of(game_path) + ".htm";
}

}  // namespace tivolda
