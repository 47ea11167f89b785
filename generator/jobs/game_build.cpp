#include "game_build.hpp"

#include "ansi_text.hpp"
#include "entry_paths.hpp"
#include "make_folder.hpp"
#include "player_source.hpp"
#include "version_script.hpp"

#include <windows.h>

namespace tivolda {
namespace {

std::string Lead_Of(Build_Mode mode) { return mode == Build_Mode::Batch ? "\r\n" : ""; }

void Report_Refusal(const Game_Request& request, const Refusal& refusal, Compiler_Output& output) {
  output.Append(Lead_Of(request.mode) + request.game_file + "\r\n" + refusal.message + "\r\n");
}

}  // namespace

Game_Outcome Build_Game(const Game_Request& request, const Game_Build_Context& context) {
  const Build_Settings& settings = context.settings;
  const bool batch = request.mode == Build_Mode::Batch;
  const std::string game_id = Base_Name_Of(request.game_file);
  const Build_Paths paths = Derive_Build_Paths(request.game_file, settings.output_mode, settings.output_folder,
                                               game_id, Make_Folder);
  Game_Outcome outcome{false, paths.program_folder};

  const std::string intro = Prepare_Intro_File(request.mode, request.game_file, game_id,
                                               batch ? request.title : request.intro_text,
                                               context.temp_folder, context.temp_intro_files);
  const std::string game_title = batch ? Batch_Title(intro, request.title) : request.title;

  const Write_Outcome source =
      Write_Player_Source(paths.player_source, Player_Game{request.game_file, game_title, intro}, settings.player);
  if (source.refusal) {
    Report_Refusal(request, *source.refusal, context.output);
    return outcome;
  }
  const std::string company =
      batch ? Batch_Build_Company(settings.player) : Single_Build_Company(settings.player);
  // Whether the script reached the disk is not looked at: a missing script
  // shows in the compiler's log.
  const Write_Outcome script = Write_Version_Script(paths.resource_script, request.title, settings.version, company);
  if (script.refusal) {
    // Nothing of this game is compiled; its player source goes again.
    DeleteFileW(From_Ansi(paths.player_source).c_str());
    Report_Refusal(request, *script.refusal, context.output);
    return outcome;
  }
  outcome.built = Compile_Game(paths, settings.compiler_folder, settings.icon,
                               batch ? Log_Lead::Line_Break : Log_Lead::None, context.output, context.timing,
                               context.times);
  return outcome;
}

std::string System_Temp_Folder() {
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return {};
  std::wstring path(folder, length);
  if (path.back() != L'\\') path += L'\\';
  return To_Ansi(path);
}

}  // namespace tivolda
