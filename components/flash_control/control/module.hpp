// What the DLL keeps for its whole life in a process: its module handle, the
// count of live objects and server locks (for DllCanUnloadNow), and the
// window class of the stage windows.
#pragma once

#include <windows.h>

namespace tivolda::flash {

HINSTANCE Module_Instance();
void Module_Lock();
void Module_Unlock();
// The stage window class, registered on first use.
const wchar_t* Stage_Window_Class();

}  // namespace tivolda::flash
