#include "entry_paths.hpp"

namespace tivolda {

std::vector<std::size_t> Backslashes_In(std::string_view path, LeadBytePredicate is_lead) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (byte == '\\') {
      found.push_back(i);
    } else if (is_lead(byte)) {
      ++i;
    }
  }
  return found;
}

std::size_t After_Last_Backslash(std::string_view path, LeadBytePredicate is_lead) {
  const auto backslashes = Backslashes_In(path, is_lead);
  return backslashes.empty() ? 0 : backslashes.back() + 1;
}

std::string File_Name_Of(std::string_view path, LeadBytePredicate is_lead) {
  return std::string(path.substr(After_Last_Backslash(path, is_lead)));
}

std::string Folder_Of(std::string_view path, LeadBytePredicate is_lead) {
  return std::string(path.substr(0, After_Last_Backslash(path, is_lead)));
}

std::string Base_Name_Of(std::string_view path, LeadBytePredicate is_lead) {
  const std::size_t start = After_Last_Backslash(path, is_lead);
  // A "." is never the trail byte of a double-byte character.
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos || dot < start) return std::string(path.substr(start));
  return std::string(path.substr(start, dot - start));
}

std::string Intro_File_Of(std::string_view game_path, LeadBytePredicate is_lead) {
  return Folder_Of(game_path, is_lead) + Base_Name_Of(game_path, is_lead) + ".htm";
}

}  // namespace tivolda
