// What a program knows of itself: the file of a module loaded in it, the
// folder of that file, its command line's arguments.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tivolda {

// The file of a loaded module (null: the program's own); empty when it
// cannot be found (GetLastError says why).
std::wstring Module_Path(HMODULE module = nullptr);
// Its folder, with a trailing backslash.
std::wstring Module_Folder(HMODULE module = nullptr);

// The program's arguments after its own name, as the command line splits them.
std::vector<std::wstring> Command_Line_Arguments();

}  // namespace tivolda
