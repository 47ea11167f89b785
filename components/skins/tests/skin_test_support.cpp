#include "skin_test_support.hpp"

#include <vector>

#include "controls.hpp"

namespace tivolda::skins::testing {
namespace {

constexpr wchar_t kTestClass[] = L"Tivolda.SkinTestWindow";

LRESULT CALLBACK Test_Window_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

std::string Windows_Path(const std::string& unix_path) {
  std::string path = "Z:" + unix_path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::string Read_File(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

bool Write_File(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(file);
  return ok;
}

void Pump_For(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  do {
    Process_Pending_Messages();
    Sleep(10);
  } while (GetTickCount() - start < milliseconds);
  Process_Pending_Messages();
}

bool Is_Caption_Of(COLORREF colour, COLORREF active, COLORREF inactive) {
  return colour == active || colour == inactive;
}

HWND Open_Test_Window(const wchar_t* title, int x, int width, int height) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  Register_Window_Class(instance, kTestClass, Test_Window_Proc, GetSysColorBrush(COLOR_BTNFACE),
                        LoadIconW(nullptr, MAKEINTRESOURCEW(32512)));
  HWND window = CreateWindowExW(WS_EX_TOPMOST, kTestClass, title,
                                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME,
                                x, kBandTop, width, height, nullptr, nullptr, instance, nullptr);
  if (!window) return nullptr;
  ShowWindow(window, SW_SHOWNORMAL);
  SetForegroundWindow(window);
  UpdateWindow(window);
  for (int waited = 0; GetActiveWindow() != window && waited < 3000; waited += 10) Pump_For(10);
  Pump_For(100);
  return window;
}

POINT Caption_Point(HWND window) {
  RECT screen{}, client{};
  GetWindowRect(window, &screen);
  GetClientRect(window, &client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const int frame = client.left - screen.left;
  return POINT{(screen.right - screen.left) / 2, (frame + (client.top - screen.top)) / 2};
}

POINT Frame_Point(HWND window) {
  RECT screen{}, client{};
  GetWindowRect(window, &screen);
  GetClientRect(window, &client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  return POINT{client.left - screen.left - 1, (screen.bottom - screen.top) / 2};
}

COLORREF Screen_Colour(HWND window, POINT point) {
  // Read from the window's own drawing surface, what the display is given:
  // other programs' windows that the display stacks above it do not count.
  GdiFlush();
  HDC dc = GetWindowDC(window);
  const COLORREF colour = GetPixel(dc, point.x, point.y);
  ReleaseDC(window, dc);
  return colour;
}

}  // namespace tivolda::skins::testing
