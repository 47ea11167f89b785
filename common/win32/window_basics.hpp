// What every program with windows needs: its window classes registered
// once, and the thread's queue served.
#pragma once

#include <windows.h>

namespace tivolda {

// Registers a window class of the program once, with the arrow cursor;
// true when the class is there afterwards.
bool Register_Window_Class(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                           HBRUSH background = nullptr, HICON icon = nullptr);

// Lets the thread's windows handle what is waiting in its queue, once. A
// quit message found there is put back for the loop that ends on it.
void Process_Pending_Messages();

}  // namespace tivolda
