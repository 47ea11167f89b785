// The players' skin library (SkinMagic.dll): four exports, stdcall, ANSI
// texts, called by name in this order: InitSkinMagicLib right after the main
// window opens, LoadSkinFile with the skin file's full path, SetWindowSkin
// with the main window and the style name "MainFrame", ExitSkinMagicLib at
// shutdown. The skin file is one of ours (skin_text.hpp): SetWindowSkin
// draws the window's caption and frame in the colours of the section the
// name picks. Every call is traced (call_trace.hpp).
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "call_trace.hpp"
#include "read_skin_file.hpp"
#include "skinned_windows.hpp"

namespace tivolda::skins {
namespace {

// What the player has asked so far. The exports carry no context, so the
// library keeps one of these for its process.
struct Player_Skin {
  bool started = false;
  std::optional<Skin_Sheet> sheet;
  Skinned_Windows windows;
};

Player_Skin& State() {
  static Player_Skin state;
  return state;
}

BOOL Init(HWND window) {
  State().started = true;
  return window == nullptr || IsWindow(window) ? TRUE : FALSE;
}

BOOL Load(const char* skin_file) {
  Player_Skin& state = State();
  if (!state.started) return FALSE;
  Skin_Parse parse = Read_Skin_File(skin_file);
  if (!parse.sheet) return FALSE;
  state.sheet = std::move(parse.sheet);
  return TRUE;
}

BOOL Set(HWND window, const char* style_name) {
  Player_Skin& state = State();
  if (!state.started || !state.sheet || !style_name) return FALSE;
  const Window_Style* style = state.sheet->Find(style_name);
  if (!style) return FALSE;
  return state.windows.Skin(window, *style) ? TRUE : FALSE;
}

BOOL Exit() {
  Player_Skin& state = State();
  state.windows.Forget_All();
  state.sheet.reset();
  const BOOL was_started = state.started ? TRUE : FALSE;
  state.started = false;
  return was_started;
}

}  // namespace
}  // namespace tivolda::skins

using namespace tivolda::skins;

extern "C" {

__declspec(dllexport) BOOL __stdcall InitSkinMagicLib(HWND window, const char* application, const char* reserved1,
                                                      void* reserved2) {
  const BOOL result = Init(window);
  Trace_Call("InitSkinMagicLib",
             {Handle_Text(window), Text_Argument(application), Text_Argument(reserved1),
              std::to_string(reinterpret_cast<std::uintptr_t>(reserved2))},
             result);
  return result;
}

__declspec(dllexport) BOOL __stdcall LoadSkinFile(const char* skin_file) {
  const BOOL result = Load(skin_file);
  Trace_Call("LoadSkinFile", {Text_Argument(skin_file)}, result);
  return result;
}

__declspec(dllexport) BOOL __stdcall SetWindowSkin(HWND window, const char* style_name) {
  const BOOL result = Set(window, style_name);
  Trace_Call("SetWindowSkin", {Handle_Text(window), Text_Argument(style_name)}, result);
  return result;
}

__declspec(dllexport) BOOL __stdcall ExitSkinMagicLib() {
  const BOOL result = Exit();
  Trace_Call("ExitSkinMagicLib", {}, result);
  return result;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  // Unloaded while windows are still skinned: give them their procedures back
  // before our code goes (the system draws them plainly at their next
  // painting). At process exit nothing is drawn any more.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) State().windows.Release_All();
  return TRUE;
}

}  // extern "C"
