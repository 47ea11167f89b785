#include "task_list.hpp"

#include <commctrl.h>

#include <vector>

#include "ansi_text.hpp"
#include "entry_paths.hpp"
#include "game_title.hpp"

namespace tivolda {
namespace {

struct Column_Row {
  const wchar_t* header;
  int width;
};
constexpr Column_Row kColumns[] = {
    {L"序号", 50}, {L"Flash 文件", 160}, {L"标题", 180}, {L"路径", 300}, {L"状态", 80},
};

}  // namespace

void Task_List::Set_Up() const {
  const DWORD extended = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  int index = 0;
  for (const Column_Row& column : kColumns) {
    LVCOLUMNW info{};
    info.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    info.fmt = LVCFMT_LEFT;
    info.cx = column.width;
    info.pszText = const_cast<wchar_t*>(column.header);
    info.iSubItem = index;
    SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
    ++index;
  }
}

int Task_List::Count() const { return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); }

bool Task_List::Ticked(int row) const {
  const auto state = static_cast<UINT>(SendMessageW(list_, LVM_GETITEMSTATE, static_cast<WPARAM>(row),
                                                    LVIS_STATEIMAGEMASK));
  return (state >> 12) == 2;
}

void Task_List::Set_Ticked(int row, bool ticked) const {
  LVITEMW item{};
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(ticked ? 2 : 1);
  SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

std::wstring Task_List::Text(int row, Task_Column column) const {
  std::vector<wchar_t> buffer(1024);
  while (true) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    const auto length = static_cast<size_t>(
        SendMessageW(list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
    if (length + 1 < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(buffer.size() * 4);
  }
}

void Task_List::Set_Text(int row, Task_Column column, std::wstring_view text) const {
  std::wstring terminated(text);
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = terminated.data();
  SendMessageW(list_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

int Task_List::Selected() const {
  return static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void Task_List::Select(int row) const {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  SendMessageW(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

int Task_List::Add_Row(const std::wstring& game_path) const {
  const int position = Count();
  std::wstring number = std::to_wstring(position + 1);
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_STATE;  // not ticked from the start
  item.iItem = position;
  item.pszText = number.data();
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(1);
  const int row = static_cast<int>(SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (row < 0) return row;
  const std::string path = To_Ansi(game_path);
  Set_Text(row, kFileColumn, From_Ansi(File_Name_Of(path)));
  Set_Text(row, kTitleColumn, Title_Of_Game(game_path));
  Set_Text(row, kFolderColumn, From_Ansi(Folder_Of(path)));
  Set_Text(row, kStatusColumn, kStatusReady);
  return row;
}

void Task_List::Delete_Row(int row) const { SendMessageW(list_, LVM_DELETEITEM, static_cast<WPARAM>(row), 0); }

}  // namespace tivolda
