// Thin helpers over the properties of standard controls.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tivolda {

std::wstring Text_Of(HWND control);
void Set_Text(HWND control, std::wstring_view text);

bool Is_Checked(HWND button);
void Set_Checked(HWND button, bool checked);

bool Is_Enabled(HWND control);
void Enable(HWND control, bool enabled);
// The control and everything inside it.
void Enable_With_Children(HWND control, bool enabled);

}  // namespace tivolda
