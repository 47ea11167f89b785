#include "build_paths.hpp"

#include "entry_paths.hpp"

namespace tivolda {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Length of the part of a path that no one can create: "X:\" or "X:", a
// share "\\server\share\", or the "\" of a path from the drive's root.
std::size_t Root_Length(std::string_view path, const std::vector<std::size_t>& separators) {
  if (path.size() >= 2 && path[1] == ':') {
    return path.size() >= 3 && path[2] == '\\' ? 3 : 2;
  }
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
    // The separators after "\\": the one ending the server, the one ending the share.
    std::size_t seen = 0;
    for (std::size_t at : separators) {
      if (at < 2) continue;
      if (++seen == 2) return at + 1;
    }
    return path.size();
  }
  return !path.empty() && path[0] == '\\' ? 1 : 0;
}

}  // namespace

std::string Build_Stem_Of(std::string_view game_file, LeadBytePredicate is_lead) {
  const std::size_t name_start = After_Last_Backslash(game_file, is_lead);
  // A "." is never the trail byte of a double-byte character.
  const std::size_t dot = game_file.rfind('.');
  if (dot == kNone || dot < name_start) return std::string(game_file) + ".";
  return std::string(game_file.substr(0, dot + 1));
}

std::vector<std::string> Output_Folder_Levels(std::string_view output_folder,
                                              LeadBytePredicate is_lead) {
  const std::string path = std::string(output_folder) + "\\";
  const auto separators = Backslashes_In(path, is_lead);
  const std::size_t root = Root_Length(path, separators);
  std::vector<std::string> levels;
  std::size_t level_start = root;  // where the level that ends at the next "\" begins
  for (std::size_t at : separators) {
    if (at < root) continue;
    if (at > level_start) levels.push_back(path.substr(0, at));  // else an empty level
    level_start = at + 1;
  }
  return levels;
}

Build_Paths Derive_Build_Paths(std::string_view game_file, Output_Mode mode,
                               std::string_view output_folder, std::string_view game_id,
                               const Make_Folder_Level& make_level, LeadBytePredicate is_lead) {
  const std::string stem = Build_Stem_Of(game_file, is_lead);
  Build_Paths paths;
  paths.player_source = stem + "pb";
  paths.batch_file = stem + "make.bat";
  paths.log = stem + "log";
  paths.resource_script = stem + "rc";
  paths.game_folder = std::string(game_file.substr(0, After_Last_Backslash(game_file, is_lead)));
  if (mode == Output_Mode::Same_As_Source) {
    paths.program = stem + "exe";
  } else {
    paths.program = std::string(output_folder) + "\\" + std::string(game_id) + ".exe";
    for (const std::string& level : Output_Folder_Levels(output_folder, is_lead)) {
      if (!make_level(level)) break;
    }
  }
  paths.program_folder = paths.program.substr(0, After_Last_Backslash(paths.program, is_lead));
  return paths;
}

}  // namespace tivolda
