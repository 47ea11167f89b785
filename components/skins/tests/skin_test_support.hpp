// Test support for the skin libraries under Wine: Linux paths as the
// programs see them, a plain top-level window, and pixels read back from the
// screen as the user sees them.
#pragma once

#include <windows.h>

#include <string>

namespace tivolda::skins::testing {

// A path of this tree (Linux) on drive Z:, in ANSI.
std::string Windows_Path(const std::string& unix_path);
std::string Read_File(const std::string& path);
bool Write_File(const std::string& path, const std::string& bytes);

// Serves messages for the given time (painting included).
void Pump_For(DWORD milliseconds);

// A shown and activated top-level window of the player's frame styles.
HWND Open_Test_Window(const wchar_t* title, int width = 924, int height = 550);

// Points in window coordinates: the middle of the caption bar (between the
// frame and the client area) and the middle of the left frame's innermost
// column.
POINT Caption_Point(HWND window);
POINT Frame_Point(HWND window);
// The colour on screen at a point in window coordinates.
COLORREF Screen_Colour(HWND window, POINT point);

}  // namespace tivolda::skins::testing
