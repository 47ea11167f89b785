#include "intro_file.hpp"

#include "entry_paths.hpp"
#include "file_bytes.hpp"

namespace tivolda {

std::string Prepare_Intro_File(Build_Mode mode, const std::string& game_file, const std::string& game_id,
                               const std::string& text, const std::string& temp_folder,
                               Temp_Intro_Files& written) {
  if (mode == Build_Mode::Batch) {
    const std::string beside = Folder_Of(game_file) + game_id + ".htm";
    if (File_Exists(beside)) return beside;
  }
  const std::string temporary = temp_folder + game_id + ".htm";
  // A file that cannot be written surfaces as a compiler error.
  if (Write_File_Bytes(temporary, text)) written.Remember(temporary);
  return temporary;
}

std::string Batch_Title(const std::string& intro_path, const std::string& row_title, LeadBytePredicate is_lead) {
  std::string title = Bracketed_Title_Of(intro_path, is_lead);
  return title.empty() ? row_title : title;
}

}  // namespace tivolda
