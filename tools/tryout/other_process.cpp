#include "other_process.hpp"

#include <commctrl.h>

namespace tryout {

namespace {

HANDLE Open_Owner_Process(HWND window) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  return OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
}

BOOL CALLBACK Collect_Child(HWND child, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
  return TRUE;
}

struct Top_Window_Search {
  DWORD process_id;
  const std::function<bool(HWND)>* test;
  HWND found;
};

BOOL CALLBACK Test_Top_Window(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<Top_Window_Search*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search.process_id && IsWindowVisible(window) && (*search.test)(window)) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

Remote_Buffer::Remote_Buffer(HWND owner_window, std::size_t size)
    : process_(Open_Owner_Process(owner_window)), size_(size) {
  if (process_.get())
    address_ = VirtualAllocEx(process_.get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

Remote_Buffer::~Remote_Buffer() {
  if (address_) VirtualFreeEx(process_.get(), address_, 0, MEM_RELEASE);
}

bool Remote_Buffer::Write(const void* bytes, std::size_t size, std::size_t offset) const {
  if (!address_ || offset + size > size_) return false;
  SIZE_T done = 0;
  return WriteProcessMemory(process_.get(), static_cast<char*>(address_) + offset, bytes, size, &done) &&
         done == size;
}

bool Remote_Buffer::Read(void* bytes, std::size_t size, std::size_t offset) const {
  if (!address_ || offset + size > size_) return false;
  SIZE_T done = 0;
  return ReadProcessMemory(process_.get(), static_cast<const char*>(address_) + offset, bytes, size, &done) &&
         done == size;
}

std::wstring Text_Of(HWND window) {
  // WM_GETTEXT is copied across processes by the system.
  const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT got = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(got));
  return text;
}

std::wstring Class_Of(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

std::vector<HWND> Descendants_Of(HWND window) {
  std::vector<HWND> found;
  EnumChildWindows(window, Collect_Child, reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND Find_Control(HWND window, const wchar_t* window_class, const std::wstring& caption) {
  for (HWND child : Descendants_Of(window))
    if (Class_Of(child) == window_class && (caption.empty() || Text_Of(child) == caption)) return child;
  return nullptr;
}

HWND Find_Top_Window(DWORD process_id, const std::function<bool(HWND)>& test) {
  Top_Window_Search search{process_id, &test, nullptr};
  EnumWindows(Test_Top_Window, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void Click(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

namespace {

std::wstring Tab_Caption(HWND tab_control, int index) {
  constexpr std::size_t kTextChars = 128;
  Remote_Buffer remote(tab_control, sizeof(TCITEMW) + kTextChars * sizeof(wchar_t));
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote.address()) + sizeof(TCITEMW));
  item.cchTextMax = kTextChars;
  if (!remote.Write(&item, sizeof item)) return {};
  SendMessageW(tab_control, TCM_GETITEMW, index, remote.as_lparam());
  wchar_t text[kTextChars] = {};
  remote.Read(text, sizeof text - sizeof(wchar_t), sizeof(TCITEMW));
  return text;
}

// A left click at the middle of a rectangle of the window's client area.
void Click_At(HWND window, const RECT& rect) {
  const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(window, WM_LBUTTONUP, 0, at);
}

}  // namespace

std::wstring Selected_Tab_Caption(HWND tab_control) {
  const int index = static_cast<int>(SendMessageW(tab_control, TCM_GETCURSEL, 0, 0));
  return index < 0 ? std::wstring() : Tab_Caption(tab_control, index);
}

bool Click_Tab(HWND tab_control, const std::wstring& caption) {
  const int count = static_cast<int>(SendMessageW(tab_control, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (Tab_Caption(tab_control, i).find(caption) == std::wstring::npos) continue;
    Remote_Buffer remote(tab_control, sizeof(RECT));
    SendMessageW(tab_control, TCM_GETITEMRECT, i, remote.as_lparam());
    RECT rect{};
    remote.Read(&rect, sizeof rect);
    Click_At(tab_control, rect);
    return true;
  }
  return false;
}

void Click_List_Entry(HWND list_box, int index) {
  Remote_Buffer remote(list_box, sizeof(RECT));
  SendMessageW(list_box, LB_GETITEMRECT, index, remote.as_lparam());
  RECT rect{};
  remote.Read(&rect, sizeof rect);
  Click_At(list_box, rect);
}

std::wstring List_Entry(HWND list_box, int index) {
  const LRESULT length = SendMessageW(list_box, LB_GETTEXTLEN, index, 0);
  if (length == LB_ERR) return {};
  // LB_GETTEXT is copied across processes by the system.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(list_box, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

int Row_Count(HWND list_view) { return static_cast<int>(SendMessageW(list_view, LVM_GETITEMCOUNT, 0, 0)); }

bool Is_Ticked(HWND list_view, int row) {
  const auto state = static_cast<UINT>(SendMessageW(list_view, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK));
  return (state >> 12) == 2;
}

std::wstring Cell_Text(HWND list_view, int row, int column) {
  constexpr std::size_t kTextChars = 1024;
  Remote_Buffer remote(list_view, sizeof(LVITEMW) + kTextChars * sizeof(wchar_t));
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote.address()) + sizeof(LVITEMW));
  item.cchTextMax = kTextChars;
  if (!remote.Write(&item, sizeof item)) return {};
  const auto length = static_cast<std::size_t>(SendMessageW(list_view, LVM_GETITEMTEXTW, row, remote.as_lparam()));
  std::wstring text(length < kTextChars ? length : kTextChars - 1, L'\0');
  remote.Read(text.data(), text.size() * sizeof(wchar_t), sizeof(LVITEMW));
  return text;
}

std::wstring Selected_Tree_Item(HWND tree_view) {
  const LPARAM selected = SendMessageW(tree_view, TVM_GETNEXTITEM, TVGN_CARET, 0);
  if (!selected) return {};
  constexpr std::size_t kTextChars = 512;
  Remote_Buffer remote(tree_view, sizeof(TVITEMW) + kTextChars * sizeof(wchar_t));
  TVITEMW item{};
  item.mask = TVIF_TEXT;
  item.hItem = reinterpret_cast<HTREEITEM>(selected);
  item.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote.address()) + sizeof(TVITEMW));
  item.cchTextMax = kTextChars;
  if (!remote.Write(&item, sizeof item)) return {};
  SendMessageW(tree_view, TVM_GETITEMW, 0, remote.as_lparam());
  wchar_t text[kTextChars] = {};
  remote.Read(text, sizeof text - sizeof(wchar_t), sizeof(TVITEMW));
  return text;
}

bool Wait_For(const std::function<bool()>& test, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (!test()) {
    if (GetTickCount() - start > timeout_ms) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(100);
  }
  return true;
}

}  // namespace tryout
