// Every control of the main window, as one table of rows. The window is built
// from it and handlers find the controls by their form names.
#pragma once

#include <cstddef>

namespace tivolda {

enum class Kind {
  Page,        // one page of the tab control: no window of its own
  Tab,         // tab control
  Group,       // group box
  Label,       // static text
  Frame,       // empty framing label behind an edit box
  Edit,        // single-line edit box
  Multi_Edit,  // multi-line edit box
  Button,
  Radio,
  Check,
  List_Box,
  List_View,   // report list view with a tick box per row
  Picture,     // picture box
  Link,        // hyperlink label
};

struct Control_Row {
  const wchar_t* name;
  Kind kind;
  const wchar_t* parent;  // form name of the parent; empty: the main window
  int x, y, width, height;  // relative to the parent (a page: the tab control)
  const wchar_t* caption;
  bool enabled;
};

// The page names (parents of the four pages' controls).
inline constexpr wchar_t kSingleBuildPage[] = L"单个游戏生成页";
inline constexpr wchar_t kBatchBuildPage[] = L"批量游戏生成页";
inline constexpr wchar_t kSettingsPage[] = L"游戏生成设置页";
inline constexpr wchar_t kInstructionsPage[] = L"软件使用说明页";

inline constexpr wchar_t kMainTitle[] = L"Tivolda生成器（正式版）";
inline constexpr int kMainLeft = 50, kMainTop = 50, kMainWidth = 782, kMainHeight = 675;

struct Inventory {
  const Control_Row* rows;
  std::size_t count;
  const Control_Row* begin() const { return rows; }
  const Control_Row* end() const { return rows + count; }
};

Inventory Main_Window_Inventory();

}  // namespace tivolda
