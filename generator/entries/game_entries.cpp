#include "game_entries.hpp"

#include <commctrl.h>

#include <vector>

#include "ansi_text.hpp"
#include "controls.hpp"
#include "game_title.hpp"
#include "handles.hpp"
#include "title_dialog.hpp"

namespace tivolda {
namespace {

constexpr unsigned kEnter = 13;
constexpr unsigned kDoubleClick = 0;

// The file dialog as both add commands show it.
void set_up_game_file_dialog(File_Dialog& dialog) {
  dialog.Set_Title(L"选择Flash文件");
  dialog.Set_File_Name(L"*.swf");
  dialog.Set_Filter(L"Flash文件(*.swf)|*.swf");
}

void enable_batch_button(const Generator_Context& context, bool enabled) {
  Enable(context.form.Find(L"批量生成按钮"), enabled);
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

bool read_whole_file(const std::wstring& path, std::string& bytes) {
  const Unique_File file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  std::vector<char> chunk(65536);
  DWORD got = 0;
  while (ReadFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) && got > 0)
    bytes.append(chunk.data(), got);
  return true;
}

}  // namespace

Task_List Task_List_Of(const Generator_Context& context) {
  return Task_List(context.form.Find(L"Flash文件列表框"));
}

void Set_Up_Task_List(Generator_Context& context) {
  Task_List_Of(context).Set_Up();
  SetWindowSubclass(context.form.Find(L"Flash文件列表框"), list_proc, 1, reinterpret_cast<DWORD_PTR>(&context));
}

void Add_Game_File(Generator_Context& context) {
  set_up_game_file_dialog(context.file_dialog);
  if (!context.file_dialog.Open(context.dialogs, context.window)) return;
  Task_List_Of(context).Add_Row(context.file_dialog.File_Name());
  enable_batch_button(context, true);
}

void Add_Game_Folder(Generator_Context& context) {
  const std::wstring folder = context.dialogs.Browse_Folder(context.window, L"请选择要添加到任务列表中的目录");
  if (folder.empty()) return;
  const Task_List list = Task_List_Of(context);
  WIN32_FIND_DATAW found{};
  const Unique_Find search(FindFirstFileW((folder + L"\\*.swf").c_str(), &found));
  if (search) {
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      list.Add_Row(folder + L"\\" + found.cFileName);
    } while (FindNextFileW(search.get(), &found));
  }
  enable_batch_button(context, true);
}

void Delete_Ticked_Rows(Generator_Context& context) {
  const Task_List list = Task_List_Of(context);
  // From the top, one ticked row at a time, until a scan finds none.
  bool removed = true;
  while (removed) {
    removed = false;
    for (int row = 0; row < list.Count(); ++row) {
      if (list.Ticked(row)) {
        list.Delete_Row(row);
        removed = true;
        break;
      }
    }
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
  const Form& form = context.form;
  Set_Text(form.Find(L"Flash文件编辑框"), game);
  Set_Text(form.Find(L"生成标题编辑框"), Title_Of_Game(game));
  Enable(form.Find(L"单个生成按钮"), true);
  // No introduction file: the field is emptied, so that an earlier game's
  // introduction is not built into this one.
  std::string intro;
  read_whole_file(Intro_File_Of_Game(game), intro);
  Set_Text(form.Find(L"游戏介绍编辑框"), From_Ansi(intro));
}

}  // namespace tivolda
