// Draws a window's caption and frame in a skin's colours over what the
// system drew: frame band, caption bar with icon and title, and the caption
// buttons in their usual places.
#pragma once

#include <windows.h>

#include "skin_text.hpp"

namespace tivolda::skins {

inline COLORREF To_Colorref(Rgb colour) { return RGB(colour.red, colour.green, colour.blue); }

// Where the caption bar lies, in window coordinates (empty when the window
// has no caption).
RECT Caption_Rect(HWND window);

void Paint_Frame(HWND window, const Window_Style& style, bool active);

}  // namespace tivolda::skins
