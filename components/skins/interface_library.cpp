// The generator's interface skin library (SkinH_EL.dll): one export,
// SkinH_Attach_Ex(skin file, password), stdcall, ANSI texts, called once at
// start-up from the main window's creation. It skins every captioned
// top-level window of the calling thread: those open now, and through a CBT
// hook every one created later (message boxes, file and folder dialogs).
// The skin file is one of ours (skin_text.hpp); its [Window] section gives
// the colours. Our format has no lock, so the password is not used (the
// trace says only whether one was given). Returns 1 when the skin is on,
// 0 when the file cannot be read.
#include <windows.h>

#include <optional>

#include "call_trace.hpp"
#include "read_skin_file.hpp"
#include "skinned_windows.hpp"

namespace tivolda::skins {
namespace {

constexpr char kWindowSection[] = "Window";

// The skin in force and the hook that brings new windows to it. The hook
// procedure carries no context, so the library keeps one of these for its
// process.
struct Interface_Skin {
  std::optional<Window_Style> style;
  HHOOK hook = nullptr;
  Skinned_Windows windows;

  // Called while the library is unloaded: no message is sent.
  void Stop() {
    if (hook) UnhookWindowsHookEx(hook);
    hook = nullptr;
    windows.Release_All();
    style.reset();
  }
};

Interface_Skin& State() {
  static Interface_Skin state;
  return state;
}

bool Wants_Skin(LONG style) { return (style & WS_CAPTION) == WS_CAPTION && !(style & WS_CHILD); }

LRESULT CALLBACK Creation_Hook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_CREATEWND) {
    Interface_Skin& state = State();
    const auto* creation = reinterpret_cast<const CBT_CREATEWNDW*>(lparam);
    const HWND window = reinterpret_cast<HWND>(wparam);
    if (state.style && creation && creation->lpcs && Wants_Skin(static_cast<LONG>(creation->lpcs->style)) &&
        !(creation->lpcs->dwExStyle & WS_EX_TOOLWINDOW))
      state.windows.Skin(window, *state.style);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

BOOL CALLBACK Skin_Open_Window(HWND window, LPARAM) {
  Interface_Skin& state = State();
  if (state.style && Wants_Skin(GetWindowLongW(window, GWL_STYLE)) &&
      !(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
    state.windows.Skin(window, *state.style);
  return TRUE;
}

HMODULE This_Module() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&Creation_Hook), &module);
  return module;
}

int Attach(const char* skin_file) {
  Skin_Parse parse = Read_Skin_File(skin_file);
  if (!parse.sheet) return 0;
  const Window_Style* style = parse.sheet->Find(kWindowSection);
  if (!style) return 0;
  Interface_Skin& state = State();
  state.style = *style;
  EnumThreadWindows(GetCurrentThreadId(), Skin_Open_Window, 0);
  if (!state.hook) state.hook = SetWindowsHookExW(WH_CBT, Creation_Hook, This_Module(), GetCurrentThreadId());
  return 1;
}

}  // namespace
}  // namespace tivolda::skins

using namespace tivolda::skins;

extern "C" {

__declspec(dllexport) int __stdcall SkinH_Attach_Ex(const char* skin_file, const char* password) {
  const int result = Attach(skin_file);
  Trace_Call("SkinH_Attach_Ex", {Text_Argument(skin_file), password && *password ? "(password)" : "(none)"}, result);
  return result;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  // Unloaded before the process ends: no hook and no subclass may outlive
  // our code.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) State().Stop();
  return TRUE;
}

}  // extern "C"
