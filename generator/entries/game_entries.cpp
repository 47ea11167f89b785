#include "game_entries.hpp"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "ansi_text.hpp"
#include "controls.hpp"
#include "game_title.hpp"
#include "handles.hpp"
#include "title_dialog.hpp"
#include "whole_file.hpp"

namespace tivolda {
namespace {

constexpr unsigned kEnter = 13;
constexpr unsigned kDoubleClick = 0;

// The largest introduction that goes into 游戏介绍编辑框, and its longest
// line: the edit control lays out a long line in a time that grows with the
// square of its length (under Wine 0.5 s at 16 KB, 7 s at 64 KB, minutes
// beyond, then it fails inside its layout), and many short lines in about
// 0.3 s for 256 KB (task_list_bench). Introduction files are a few KB.
constexpr ULONGLONG kLargestShownIntro = 256 * 1024;
constexpr std::size_t kLongestShownLine = 16 * 1024;

std::size_t longest_line(const std::string& text) {
  std::size_t longest = 0;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= text.size(); ++at) {
    if (at == text.size() || text[at] == '\r' || text[at] == '\n') {
      longest = std::max(longest, at - start);
      start = at + 1;
    }
  }
  return longest;
}

// A folder's files named in one message at most; the rest are counted.
constexpr std::size_t kNamesInAMessage = 10;

std::wstring Caption(const Generator_Context& context) { return Text_Of(context.window); }

void Warn(Generator_Context& context, const std::wstring& text) {
  context.dialogs.Message_Box(context.window, text, Caption(context), MB_OK | MB_ICONWARNING);
}

// Whether a game path can pass through the ANSI code page, as every build
// step takes it; else the user is told, naming it.
bool Game_Path_Usable(Generator_Context& context, const std::wstring& path) {
  if (To_Ansi_Exactly(path)) return true;
  Warn(context, L"文件名含有系统代码页无法表示的字符，无法使用：\r\n" + path);
  return false;
}

// A folder and a name in it, with one separator also after a drive's root.
std::wstring Path_In(const std::wstring& folder, const std::wstring& name) {
  if (!folder.empty() && folder.back() == L'\\') return folder + name;
  return folder + L"\\" + name;
}

// The list view neither redraws nor shows an idle pointer while many rows
// change; both come back at the end of the scope.
class Bulk_Change {
 public:
  Bulk_Change(Generator_Context& context, HWND list) : context_(context), list_(list) {
    context_.busy_pointer.Show(context_.window, true);
    context_.busy_pointer.Show(list_, true);
    Busy_Pointer::Refresh();
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  }
  ~Bulk_Change() {
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
    context_.busy_pointer.Show(list_, false);
    context_.busy_pointer.Show(context_.window, false);
    Busy_Pointer::Refresh();
  }
  Bulk_Change(const Bulk_Change&) = delete;
  Bulk_Change& operator=(const Bulk_Change&) = delete;

 private:
  Generator_Context& context_;
  HWND list_;
};

// The file dialog as both add commands show it.
void set_up_game_file_dialog(File_Dialog& dialog) {
  dialog.Set_Title(L"选择Flash文件");
  dialog.Set_File_Name(L"*.swf");
  dialog.Set_Filter(L"Flash文件(*.swf)|*.swf");
}

void enable_batch_button(const Generator_Context& context, bool enabled) {
  Enable(context.form.Find(kBatchBuildButton), enabled);
}

// Enter typed in the task list.
LRESULT CALLBACK list_proc(HWND list, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id, DWORD_PTR data) {
  if (message == WM_CHAR) {
    Open_Title_Dialog(*reinterpret_cast<Generator_Context*>(data), static_cast<unsigned>(wparam));
    if (wparam == kEnter) return 0;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(list, list_proc, id);
  return DefSubclassProc(list, message, wparam, lparam);
}

}  // namespace

Task_List Task_List_Of(const Generator_Context& context) {
  return Task_List(context.form.Find(kTaskList));
}

void Set_Up_Task_List(Generator_Context& context) {
  Task_List_Of(context).Set_Up();
  SetWindowSubclass(context.form.Find(kTaskList), list_proc, 1, reinterpret_cast<DWORD_PTR>(&context));
}

void Add_Game_File(Generator_Context& context) {
  set_up_game_file_dialog(context.file_dialog);
  if (!context.file_dialog.Open(context.dialogs, context.window)) return;
  const std::wstring game = context.file_dialog.File_Name();
  if (!Game_Path_Usable(context, game)) return;
  Task_List_Of(context).Add_Row(game);
  enable_batch_button(context, true);
}

void Add_Game_Folder(Generator_Context& context) {
  const std::wstring folder = context.dialogs.Browse_Folder(context.window, L"请选择要添加到任务列表中的目录");
  if (folder.empty()) return;
  const Task_List list = Task_List_Of(context);
  std::vector<std::wstring> refused;
  {
    const Bulk_Change change(context, context.form.Find(kTaskList));
    WIN32_FIND_DATAW found{};
    const Unique_Find search(FindFirstFileW(Path_In(folder, L"*.swf").c_str(), &found));
    if (search) {
      do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::wstring game = Path_In(folder, found.cFileName);
        if (To_Ansi_Exactly(game)) {
          list.Add_Row(game);
        } else {
          refused.push_back(found.cFileName);
        }
      } while (FindNextFileW(search.get(), &found));
    }
  }
  enable_batch_button(context, true);
  if (!refused.empty()) {
    std::wstring text = L"以下文件的文件名含有系统代码页无法表示的字符，没有添加：";
    for (std::size_t i = 0; i < refused.size() && i < kNamesInAMessage; ++i) text += L"\r\n" + refused[i];
    if (refused.size() > kNamesInAMessage)
      text += L"\r\n……（共 " + std::to_wstring(refused.size()) + L" 个）";
    Warn(context, text);
  }
}

void Delete_Ticked_Rows(Generator_Context& context) {
  const Task_List list = Task_List_Of(context);
  {
    // From the bottom, so that the rows still to look at keep their places.
    const Bulk_Change change(context, context.form.Find(kTaskList));
    for (int row = list.Count() - 1; row >= 0; --row)
      if (list.Ticked(row)) list.Delete_Row(row);
  }
  if (list.Count() == 0) enable_batch_button(context, false);
}

void Tick_All_Rows(Generator_Context& context) {
  const Task_List list = Task_List_Of(context);
  for (int row = 0; row < list.Count(); ++row) list.Set_Ticked(row, true);
}

void Invert_Ticks(Generator_Context& context) {
  const Task_List list = Task_List_Of(context);
  for (int row = 0; row < list.Count(); ++row) list.Set_Ticked(row, !list.Ticked(row));
}

void Open_Title_Dialog(Generator_Context& context, unsigned character) {
  if (character != kDoubleClick && character != kEnter) return;
  const Task_List list = Task_List_Of(context);
  const int row = list.Selected();
  if (row < 0) return;
  if (const auto title = Run_Title_Dialog(context, list.Title(row))) list.Set_Title(row, *title);
}

void Browse_Game_File(Generator_Context& context) {
  set_up_game_file_dialog(context.file_dialog);
  if (!context.file_dialog.Open(context.dialogs, context.window)) return;
  const std::wstring game = context.file_dialog.File_Name();
  if (!Game_Path_Usable(context, game)) return;
  const Main_Form& form = context.form;
  Set_Text(form.Find(kGameFileEdit), game);
  Set_Text(form.Find(kTitleEdit), Title_Of_Game(game));
  Enable(form.Find(kSingleBuildButton), true);
  // No introduction file: the field is emptied, so that an earlier game's
  // introduction is not built into this one.
  const std::wstring intro_file = Intro_File_Of_Game(game);
  const std::optional<std::uint64_t> size = File_Size(intro_file);
  const std::string intro =
      size && *size <= kLargestShownIntro ? Read_File(intro_file).value_or(std::string()) : std::string();
  if (size && (*size > kLargestShownIntro || longest_line(intro) > kLongestShownLine)) {
    Set_Text(form.Find(kIntroEdit), L"");
    Warn(context, L"游戏介绍文件 " + intro_file + L" 有 " + std::to_wstring(*size) + L" 字节，超过游戏介绍编辑框可以显示的大小（共 " +
                      std::to_wstring(kLargestShownIntro / 1024) + L" KB，每行 " +
                      std::to_wstring(kLongestShownLine / 1024) + L" KB），没有载入。");
    return;
  }
  Set_Text(form.Find(kIntroEdit), From_Ansi(intro));
}

}  // namespace tivolda
