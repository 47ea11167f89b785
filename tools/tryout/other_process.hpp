// Working the controls of another program's windows as a person would see
// them: found by class and caption, read and clicked through window messages.
// Messages that carry pointers get memory inside the other process.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "handles.hpp"

namespace tryout {

using tivolda::Unique_Handle;

// A block of memory inside another process, freed with the object.
class Remote_Buffer {
 public:
  Remote_Buffer(HWND owner_window, std::size_t size);
  Remote_Buffer(const Remote_Buffer&) = delete;
  Remote_Buffer& operator=(const Remote_Buffer&) = delete;
  ~Remote_Buffer();
  void* address() const { return address_; }
  LPARAM as_lparam() const { return reinterpret_cast<LPARAM>(address_); }
  bool Write(const void* bytes, std::size_t size, std::size_t offset = 0) const;
  bool Read(void* bytes, std::size_t size, std::size_t offset = 0) const;

 private:
  Unique_Handle process_;
  void* address_ = nullptr;
  std::size_t size_ = 0;
};

std::wstring Text_Of(HWND window);
std::wstring Class_Of(HWND window);

// Every descendant of a window, depth first.
std::vector<HWND> Descendants_Of(HWND window);
// The first descendant with that class and caption (empty caption: any).
HWND Find_Control(HWND window, const wchar_t* window_class, const std::wstring& caption = {});
// A visible top-level window of that process whose title satisfies the test.
HWND Find_Top_Window(DWORD process_id, const std::function<bool(HWND)>& test);

// Presses a button without waiting for what the click starts (a modal
// dialog, a long job).
void Click(HWND button);
// Clicks the tab with that caption, as the mouse would.
bool Click_Tab(HWND tab_control, const std::wstring& caption);

// The caption of the tab shown now.
std::wstring Selected_Tab_Caption(HWND tab_control);

// A list box's entries: clicked as the mouse would, and read.
void Click_List_Entry(HWND list_box, int index);
std::wstring List_Entry(HWND list_box, int index);

// A report list view's rows.
int Row_Count(HWND list_view);
bool Is_Ticked(HWND list_view, int row);
std::wstring Cell_Text(HWND list_view, int row, int column);

// The text of a tree view's selected item.
std::wstring Selected_Tree_Item(HWND tree_view);

// Waits until the test holds, serving this thread's messages meanwhile.
bool Wait_For(const std::function<bool()>& test, DWORD timeout_ms);

}  // namespace tryout
