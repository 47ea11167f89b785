// A window hook that a test sets on a running player's thread: it appends
// every WM_APPCOMMAND that reaches a window of that thread, as
// "window-id wParam lParam", to the file named by TIVOLDA_APPCOMMAND_LOG.
// The system loads this library into the player for the hook.
#include <windows.h>

#include <cstdio>

extern "C" __declspec(dllexport) LRESULT CALLBACK Record_App_Command(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (message->message == WM_APPCOMMAND) {
      wchar_t path[MAX_PATH] = {};
      if (GetEnvironmentVariableW(L"TIVOLDA_APPCOMMAND_LOG", path, MAX_PATH) > 0) {
        char line[64];
        const int length = std::snprintf(line, sizeof line, "%s %lu %ld\n", GetParent(message->hwnd) ? "child" : "top",
                                         static_cast<unsigned long>(message->wParam), static_cast<long>(message->lParam));
        const HANDLE log = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        if (log != INVALID_HANDLE_VALUE) {
          DWORD written = 0;
          WriteFile(log, line, static_cast<DWORD>(length), &written, nullptr);
          CloseHandle(log);
        }
      }
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}
