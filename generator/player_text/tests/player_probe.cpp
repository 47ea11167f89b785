// A window hook that a test sets on a running player's thread, to see from
// inside the player what no other process can read. It appends to the file
// named by TIVOLDA_PROBE_LOG:
//   "top|child wParam lParam" for every WM_APPCOMMAND that reaches a window
//   of that thread;
//   "cursor <control id> hand|other" when a window is sent the registered
//   message "Tivolda.Probe.ClassCursor": whether its class cursor is the
//   system's hand.
// The system loads this library into the player for the hook.
#include <windows.h>

#include <cstdio>

namespace {

void Append(const char* line, int length) {
  wchar_t path[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"TIVOLDA_PROBE_LOG", path, MAX_PATH) == 0) return;
  const HANDLE log = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(log, line, static_cast<DWORD>(length), &written, nullptr);
  CloseHandle(log);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK Probe_Player(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
    static const UINT cursor_probe = RegisterWindowMessageW(L"Tivolda.Probe.ClassCursor");
    char line[96];
    int length = 0;
    if (message->message == WM_APPCOMMAND) {
      length = std::snprintf(line, sizeof line, "%s %lu %ld\n", GetParent(message->hwnd) ? "child" : "top",
                             static_cast<unsigned long>(message->wParam), static_cast<long>(message->lParam));
    } else if (message->message == cursor_probe) {
      const bool hand = GetClassLongPtrW(message->hwnd, GCLP_HCURSOR) ==
                        reinterpret_cast<ULONG_PTR>(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));  // the hand
      length = std::snprintf(line, sizeof line, "cursor %d %s\n", GetDlgCtrlID(message->hwnd), hand ? "hand" : "other");
    }
    if (length > 0) Append(line, length);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}
