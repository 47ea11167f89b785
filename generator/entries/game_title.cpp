#include "game_title.hpp"

#include <windows.h>

#include "ansi_text.hpp"
#include "bracketed_title.hpp"
#include "entry_paths.hpp"

namespace tivolda {

std::wstring Intro_File_Of_Game(const std::wstring& game_path) {
  return From_Ansi(Intro_File_Of(To_Ansi(game_path)));
}

std::wstring Title_Of_Game(const std::wstring& game_path) {
  const std::string path = To_Ansi(game_path);
  std::string title = Bracketed_Title_Of(Intro_File_Of(path));
  if (title.empty()) title = Base_Name_Of(path);
  return From_Ansi(title);
}

}  // namespace tivolda
