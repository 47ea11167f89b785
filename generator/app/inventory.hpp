// Every control of the main window, as one table of rows. The window is built
// from it and handlers find the controls by their form names. The portal's
// fields show their first texts from the portal table.
#pragma once

#include <cstddef>

#include "form_names.hpp"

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
  Form_Name name;
  Kind kind;
  Form_Name parent;  // the parent; kTopLevel: the main window
  int x, y, width, height;  // relative to the parent (a page: the tab control)
  const wchar_t* caption;
  bool enabled;
};

// The parent of the controls that stand on the main window itself.
inline constexpr Form_Name kTopLevel{L""};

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
