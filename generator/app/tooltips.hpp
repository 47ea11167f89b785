// The tooltips of the main window (and of the title dialog's edit field):
// one table, each row attached to its control when the row's event fires.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "form_names.hpp"
#include "handles.hpp"

namespace tivolda {

enum class Tooltip_Event { Mouse_Move, Focus };

struct Tooltip_Row {
  Form_Name control;
  Tooltip_Event event;
  const wchar_t* text;
  bool second_option;
};

struct Tooltip_Table {
  const Tooltip_Row* rows;
  std::size_t count;
  const Tooltip_Row* begin() const { return rows; }
  const Tooltip_Row* end() const { return rows + count; }
};

Tooltip_Table Main_Window_Tooltips();

// The tooltip facility: two tooltip windows, one per value of the second
// option. Attaching is idempotent.
class Tooltips {
 public:
  explicit Tooltips(HWND owner);
  // The tooltip window that serves rows with that second option.
  HWND Window(bool second_option) const;
  // Attaches the text to the control now.
  void Attach(HWND control, const Tooltip_Row& row);
  // Removes the control's tooltip (the control is going away).
  void Detach(HWND control);
  // Makes the control attach its row's tooltip on the row's event.
  void Hook(HWND control, const Tooltip_Row& row);

 private:
  Unique_Window plain_;
  Unique_Window balloon_;
};

// The row of a control, or nullptr.
const Tooltip_Row* Tooltip_Row_Of(Form_Name form_name);

}  // namespace tivolda
