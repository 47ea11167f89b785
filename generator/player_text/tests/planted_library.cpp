// A library that someone else put where a skinned player keeps its skin
// library: loaded into a process, it appends "loaded <process number>" to
// the file named by TIVOLDA_PLANTED_LOG. A test plants it and expects no
// line. Its skin exports do nothing.
#include <windows.h>

#include <cstdio>

namespace {

void Record_Load() {
  wchar_t path[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"TIVOLDA_PLANTED_LOG", path, MAX_PATH) == 0) return;
  const HANDLE log = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return;
  char line[64];
  const int length = std::snprintf(line, sizeof line, "loaded %lu\r\n", GetCurrentProcessId());
  DWORD written = 0;
  WriteFile(log, line, static_cast<DWORD>(length), &written, nullptr);
  CloseHandle(log);
}

}  // namespace

extern "C" {
__declspec(dllexport) int WINAPI InitSkinMagicLib(HWND, const char*, const char*, const char*) { return 0; }
__declspec(dllexport) int WINAPI LoadSkinFile(const char*) { return 0; }
__declspec(dllexport) int WINAPI SetWindowSkin(HWND, const char*) { return 0; }
__declspec(dllexport) int WINAPI ExitSkinMagicLib() { return 0; }
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Record_Load();
  return TRUE;
}
