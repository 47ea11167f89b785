#include "game_build.hpp"

#include "ansi_text.hpp"
#include "entry_paths.hpp"
#include "make_folder.hpp"
#include "player_source.hpp"
#include "version_script.hpp"
#include "whole_file.hpp"

#include <windows.h>

#include <optional>

namespace tivolda {
namespace {

std::string Lead_Of(Build_Mode mode) { return mode == Build_Mode::Batch ? "\r\n" : ""; }

void Report_Refusal(const Game_Request& request, const Refusal& refusal, Compiler_Output& output) {
  output.Append(Lead_Of(request.mode) + request.game_file + "\r\n" + refusal.message + "\r\n");
}

// The longest path that the system takes for a file, and for a working
// folder with its trailing "\", in UTF-16 units (without the end mark).
constexpr std::size_t kLongestPath = MAX_PATH - 1;

const Make_Folder_Level kNoFolder = [](const std::string&) { return true; };

Build_Paths Paths_Without_Folders(const std::string& game_file, const Build_Settings& settings) {
  return Derive_Build_Paths(game_file, settings.Output(), settings.player.output_folder, Base_Name_Of(game_file),
                            kNoFolder);
}

// Why the game may not be built, or nothing.
std::wstring Check_Game(const Game_Request& request, const Build_Settings& settings, const Build_Paths& paths) {
  if (!settings.unwritable_field.empty())
    return settings.unwritable_field + L" 含有系统代码页无法表示的字符，此游戏未生成。";
  if (!request.unwritable_field.empty())
    return request.unwritable_field + L" 含有系统代码页无法表示的字符，此游戏未生成。";
  if (request.game_file.empty()) return L"没有指定 Flash 文件，此游戏未生成。";
  if (settings.Output() == Output_Mode::Output_Folder && settings.player.output_folder.empty())
    return L"没有指定输出目录，此游戏未生成。";
  for (const std::string* path : {&paths.game_folder, &paths.player_source, &paths.resource_script, &paths.log,
                                  &paths.batch_file, &paths.program}) {
    const std::wstring wide = From_Ansi(*path);
    if (wide.size() > kLongestPath)
      return L"路径太长（" + std::to_wstring(wide.size()) + L" 个字符，系统最多 " + std::to_wstring(kLongestPath) +
             L" 个）：" + wide + L"，此游戏未生成。";
  }
  const std::wstring game = From_Ansi(request.game_file);
  if (const std::optional<std::uint64_t> size = File_Size(game); size && *size > kLargestGameBytes)
    return L"Flash 文件 " + game + L" 有 " + std::to_wstring(*size) + L" 字节，超过播放器能播放的 " +
           std::to_wstring(kLargestGameBytes) + L" 字节（" + std::to_wstring(kLargestGameBytes >> 20) +
           L" MB），此游戏未生成。";
  // The build writes these beside the game and deletes them after the
  // compile: a file that is there already is the user's.
  for (const std::string* path : {&paths.player_source, &paths.resource_script, &paths.log, &paths.batch_file}) {
    const std::wstring wide = From_Ansi(*path);
    if (GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES)
      return L"文件 " + wide + L" 已经存在，生成时会被覆盖并删除，此游戏未生成。";
  }
  return {};
}

}  // namespace

Game_Outcome Build_Game(const Game_Request& request, const Game_Build_Context& context) {
  const Build_Settings& settings = context.settings;
  const bool batch = request.mode == Build_Mode::Batch;
  const std::string game_id = Base_Name_Of(request.game_file);
  const Build_Paths planned = Paths_Without_Folders(request.game_file, settings);
  Game_Outcome outcome{false, planned.program_folder, Check_Game(request, settings, planned)};
  if (!outcome.problem.empty()) {
    context.output.Append(Lead_Of(request.mode) + request.game_file + "\r\n" + To_Ansi(outcome.problem) + "\r\n");
    return outcome;
  }
  const Build_Paths paths = Derive_Build_Paths(request.game_file, settings.Output(), settings.player.output_folder,
                                               game_id, Make_Folder);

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
  const Write_Outcome script =
      Write_Version_Script(paths.resource_script, request.title, settings.player.version, company);
  if (script.refusal) {
    // Nothing of this game is compiled; its player source goes again.
    DeleteFileW(From_Ansi(paths.player_source).c_str());
    Report_Refusal(request, *script.refusal, context.output);
    return outcome;
  }
  outcome.built = Compile_Game(paths, settings.player.compiler_folder, settings.player.icon,
                               batch ? Log_Lead::Line_Break : Log_Lead::None, context.output, context.timing,
                               context.times);
  return outcome;
}

Build_Paths Planned_Paths_Of(const std::string& game_file, const Build_Settings& settings) {
  return Paths_Without_Folders(game_file, settings);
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
