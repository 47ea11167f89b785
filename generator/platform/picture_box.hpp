// A picture box: a child window that shows one bitmap at its top-left corner
// and tells its parent about left clicks (WM_COMMAND with STN_CLICKED).
#pragma once

#include "handles.hpp"

namespace tivolda {

inline constexpr wchar_t kPictureBoxClass[] = L"TivoldaPictureBox";

// Registers the window class once per process; safe to call again.
void Register_Picture_Box(HINSTANCE instance);

// Gives the box its picture (an empty one clears it); the box owns it.
void Set_Picture(HWND box, Unique_Bitmap picture);

// Size of the picture shown; 0 x 0 when the box is empty.
SIZE Picture_Size(HWND box);

}  // namespace tivolda
