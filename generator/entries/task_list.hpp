// The task list 任务列表 (Flash文件列表框): one row per game, with a tick box,
// number, file name, title, folder and status. The rows live in the list
// view only; this is the small interface through which commands and the
// batch build read and write them.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tivolda {

// Status texts of a row.
inline constexpr wchar_t kStatusReady[] = L"就绪";
inline constexpr wchar_t kStatusCompiling[] = L"正在编译";
inline constexpr wchar_t kStatusDone[] = L"完成";
inline constexpr wchar_t kStatusFailed[] = L"失败";

enum Task_Column { kNumberColumn, kFileColumn, kTitleColumn, kFolderColumn, kStatusColumn };

class Task_List {
 public:
  explicit Task_List(HWND list) : list_(list) {}

  // Report style with tick boxes and the five columns.
  void Set_Up() const;

  int Count() const;
  bool Ticked(int row) const;
  void Set_Ticked(int row, bool ticked) const;
  std::wstring Text(int row, Task_Column column) const;
  std::wstring Number(int row) const { return Text(row, kNumberColumn); }
  std::wstring File_Name(int row) const { return Text(row, kFileColumn); }
  std::wstring Title(int row) const { return Text(row, kTitleColumn); }
  std::wstring Folder(int row) const { return Text(row, kFolderColumn); }
  std::wstring Status(int row) const { return Text(row, kStatusColumn); }
  void Set_Title(int row, std::wstring_view title) const { Set_Text(row, kTitleColumn, title); }
  void Set_Status(int row, std::wstring_view status) const { Set_Text(row, kStatusColumn, status); }
  // The selected row, or -1.
  int Selected() const;
  void Select(int row) const;

  // Appends a row for the game file: not ticked, number = position + 1,
  // title from the introduction file or the base name, status "就绪". The
  // selection does not change. Returns the row's position.
  int Add_Row(const std::wstring& game_path) const;
  void Delete_Row(int row) const;

 private:
  void Set_Text(int row, Task_Column column, std::wstring_view text) const;
  HWND list_;
};

}  // namespace tivolda
