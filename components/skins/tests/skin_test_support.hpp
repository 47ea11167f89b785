// Test support for the skin libraries under Wine (theirs and the
// generator's): Linux paths as the programs see them, a run folder as the
// generator's, a plain top-level window, and pixels read back from what the
// window shows.
#pragma once

#include <windows.h>

#include <string>

namespace tivolda::skins::testing {

// A path of this tree (Linux) on drive Z:, in ANSI.
std::string Windows_Path(const std::string& unix_path);
std::string Read_File(const std::string& path);
bool Write_File(const std::string& path, const std::string& bytes);

// The colours of the interface skin (Res\itunes.she), and the property our
// libraries leave on a window they skin.
constexpr COLORREF kSilverCaption = RGB(0x4A, 0x6F, 0x9C);
constexpr COLORREF kSilverInactive = RGB(0x6F, 0x8A, 0xAE);
constexpr COLORREF kSilverFrame = RGB(0x5C, 0x66, 0x73);
constexpr wchar_t kEntryProperty[] = L"Tivolda.Skin";

// A run folder as the generator's: our SkinH_EL.dll beside it, Res\itunes.she.
void Prepare_Interface_Run_Folder(const std::wstring& run_folder);

// Serves messages for the given time (painting included).
void Pump_For(DWORD milliseconds);

// A shown and activated top-level window of the player's frame styles. The
// tests run beside others on one display: their windows stay in the band
// below where the generator's and the players' windows open, and on top.
constexpr int kBandTop = 796;
HWND Open_Test_Window(const wchar_t* title, int x, int width = 400, int height = 200);

// Either caption colour of a style: other programs on the display may take
// the activation at any time.
bool Is_Caption_Of(COLORREF colour, COLORREF active, COLORREF inactive);

// Points in window coordinates: the middle of the caption bar (between the
// frame and the client area) and the middle of the left frame's innermost
// column.
POINT Caption_Point(HWND window);
POINT Frame_Point(HWND window);
// The colour the window shows at a point in window coordinates.
COLORREF Screen_Colour(HWND window, POINT point);

}  // namespace tivolda::skins::testing
