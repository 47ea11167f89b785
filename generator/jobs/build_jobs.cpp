#include "build_jobs.hpp"

#include "ansi_text.hpp"
#include "controls.hpp"
#include "game_build.hpp"
#include "output_box.hpp"
#include "task_list.hpp"

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace tivolda {
namespace {

// Message texts.
constexpr wchar_t kFinishedBefore[] = L"生成完毕，是否打开目录 ";
constexpr wchar_t kFinishedAfter[] = L" 查看结果！";
constexpr wchar_t kSingleFailed[] = L"失败，请检查相关设置 ！";
constexpr wchar_t kBatchStillRunning[] =
    L"批量生成正在进行，请等它完成后再关闭本程序。";

// Which controls a job locks and which show the hourglass meanwhile; the
// main window itself shows it too.
struct Job_Lock {
  Form_Name button;  // the job's own button
  bool list_pointer;      // the task list shows the hourglass too
};
constexpr Job_Lock kSingleLock{kSingleBuildButton, false};
constexpr Job_Lock kBatchLock{kBatchBuildButton, true};

void Lock(Generator_Context& context, const Job_Lock& lock, bool locked) {
  const Main_Form& form = context.form;
  Enable(form.Find(lock.button), !locked);
  context.busy_pointer.Show(context.window, locked);
  Enable(form.Find(kTabControl), !locked);
  context.busy_pointer.Show(form.Find(kTabControl), locked);
  if (lock.list_pointer) context.busy_pointer.Show(form.Find(kTaskList), locked);
  Busy_Pointer::Refresh();
}

std::wstring Caption(const Generator_Context& context) { return Text_Of(context.window); }

// A text of the request in ANSI; the first one without an exact ANSI form
// names its field in the request.
std::string Request_Text(const std::wstring& text, const wchar_t* field, Game_Request& request) {
  if (const auto ansi = To_Ansi_Exactly(text)) return *ansi;
  if (request.unwritable_field.empty()) request.unwritable_field = field;
  return To_Ansi(text);
}

// A path as the system compares it: without regard to case.
std::wstring Path_Key(const std::string& ansi_path) {
  std::wstring key = From_Ansi(ansi_path);
  if (!key.empty()) CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
  return key;
}

// The question at the end of both jobs; Yes opens the folder (an empty
// folder name opens nothing).
void Ask_Finished(Generator_Context& context, const std::string& program_folder) {
  const std::wstring folder = From_Ansi(program_folder);
  const int answer = context.dialogs.Message_Box(context.window, kFinishedBefore + folder + kFinishedAfter,
                                                 Caption(context), MB_YESNO | MB_ICONINFORMATION);
  if (answer == IDYES && !folder.empty()) context.dialogs.Open_With_Shell(context.window, folder);
}

}  // namespace

void Set_Up_Build_Jobs(Generator_Context& context) { Set_Up_Output_Box(context.form.Find(kCompilerOutputBox)); }

void Build_Single_Game(Generator_Context& context) {
  if (Batch_Build_Running(context)) return;
  Lock(context, kSingleLock, true);
  const Main_Form& form = context.form;
  const Build_Settings settings = Read_Build_Settings(form);
  Output_Box output(form.Find(kCompilerOutputBox));
  Game_Request request;
  request.mode = Build_Mode::Single;
  request.game_file = Request_Text(Text_Of(form.Find(kGameFileEdit)), L"Flash 文件", request);
  request.title = Request_Text(Text_Of(form.Find(kTitleEdit)), L"生成标题", request);
  request.intro_text = Request_Text(Text_Of(form.Find(kIntroEdit)), L"游戏介绍", request);
  const Game_Outcome outcome = Build_Game(
      request, {settings, System_Temp_Folder(), context.temp_intro_files, output, context.compile_timing});
  if (outcome.built) {
    Ask_Finished(context, outcome.program_folder);
  } else {
    const std::wstring text = outcome.problem.empty() ? kSingleFailed : outcome.problem + L"\r\n" + kSingleFailed;
    context.dialogs.Message_Box(context.window, text, Caption(context), MB_OK | MB_ICONERROR);
  }
  Lock(context, kSingleLock, false);
}

void Start_Batch_Build(Generator_Context& context) {
  if (Batch_Build_Running(context)) return;
  Lock(context, kBatchLock, true);
  context.batch.last_program_folder.clear();
  context.batch.row_times.clear();
  context.batch.worker = std::make_unique<Worker_Thread>([&context] { Build_Ticked_Games(context); });
}

void Build_Ticked_Games(Generator_Context& context) {
  // Everything below reaches the window's controls by messages, which the
  // user-interface thread serves while it pumps.
  const Main_Form& form = context.form;
  const Build_Settings settings = Read_Build_Settings(form);
  const std::string temp_folder = System_Temp_Folder();
  Output_Box output(form.Find(kCompilerOutputBox));
  const Task_List list(form.Find(kTaskList));
  const int rows = list.Count();
  // The programs this batch has made, with the game that made each: two
  // games whose programs fall on one path would overwrite each other.
  std::map<std::wstring, std::string> made;
  for (int row = 0; row < rows; ++row) {
    if (!list.Ticked(row)) continue;
    const auto start = std::chrono::steady_clock::now();
    Compile_Times times;
    list.Select(row);
    list.Set_Status(row, kStatusCompiling);
    Game_Request request;
    request.mode = Build_Mode::Batch;
    request.game_file = Request_Text(list.Folder(row) + list.File_Name(row), L"Flash 文件", request);
    request.title = Request_Text(list.Title(row), L"标题", request);
    const Build_Paths planned = Planned_Paths_Of(request.game_file, settings);
    const std::wstring program = Path_Key(planned.program);
    const auto earlier = made.find(program);
    Game_Outcome outcome;
    if (earlier != made.end() && Path_Key(earlier->second) != Path_Key(request.game_file)) {
      output.Append("\r\n" + request.game_file + "\r\n" +
                    To_Ansi(L"本批的 " + From_Ansi(earlier->second) + L" 已生成 " + From_Ansi(planned.program) +
                            L"，两个游戏的程序会互相覆盖，此游戏未生成。") +
                    "\r\n");
      outcome.program_folder = planned.program_folder;
    } else {
      outcome = Build_Game(
          request, {settings, temp_folder, context.temp_intro_files, output, context.compile_timing, &times});
      if (outcome.built) made.emplace(program, request.game_file);
    }
    list.Set_Status(row, outcome.built ? kStatusDone : kStatusFailed);
    context.batch.last_program_folder = outcome.program_folder;
    times.total = std::chrono::steady_clock::now() - start;
    context.batch.row_times.push_back(times);
  }
  PostMessageW(context.window, kBatchFinishedMessage, 0, 0);
}

void Finish_Batch_Build(Generator_Context& context) {
  if (!context.batch.worker) return;
  context.batch.worker.reset();  // the body has returned; this joins it
  Lock(context, kBatchLock, false);
  Ask_Finished(context, context.batch.last_program_folder);
}

bool Batch_Build_Running(const Generator_Context& context) { return context.batch.worker != nullptr; }

bool May_Close_Main_Window(Generator_Context& context) {
  if (!Batch_Build_Running(context)) return true;
  context.dialogs.Message_Box(context.window, kBatchStillRunning, Caption(context), MB_OK | MB_ICONWARNING);
  return false;
}

void Wait_For_Batch_Build(Generator_Context& context) {
  // Taken out first, so that a finished message met meanwhile finds no job.
  std::unique_ptr<Worker_Thread> worker = std::move(context.batch.worker);
  worker.reset();
}

}  // namespace tivolda
