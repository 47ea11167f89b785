// The main window's controls, found by their named form names (Windows).
#pragma once

#include <windows.h>

#include <string>

#include "form.hpp"
#include "form_names.hpp"

namespace tivolda {

class Main_Form {
 public:
  void Add(Form_Name name, HWND control) { controls_.Add(name.Text(), control); }
  // The control of that name, or nullptr when the window has none.
  HWND Find(Form_Name name) const { return controls_.Find(name.Text()); }
  // The form name of a control, or empty text.
  std::wstring Name_Of(HWND control) const { return controls_.Name_Of(control); }

 private:
  Form controls_;
};

// A field's caption as the page shows it: its form name without the
// control's kind ("网站名称编辑框" gives "网站名称").
inline std::wstring Caption_Of_Field(Form_Name control) { return Caption_Of_Field(std::wstring_view(control.Text())); }

}  // namespace tivolda
