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

// Lets the thread's window handle what is waiting in its queue, once.
void Process_Pending_Messages();

// Registers a window class of the program once, with the arrow cursor;
// true when the class is there afterwards.
bool Register_Window_Class(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                           HBRUSH background = nullptr, HICON icon = nullptr);

}  // namespace tivolda
