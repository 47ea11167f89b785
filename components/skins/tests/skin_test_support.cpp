#include "skin_test_support.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "ansi_text.hpp"
#include "whole_file.hpp"
#include "window_basics.hpp"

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
  return tivolda::Read_File(From_Ansi(path), {kMaxReadBytes, true}).value_or(std::string());
}

bool Write_File(const std::string& path, const std::string& bytes) { return tivolda::Write_File(From_Ansi(path), bytes); }

void Prepare_Interface_Run_Folder(const std::wstring& run_folder) {
  const std::string folder = To_Ansi(run_folder);
  ASSERT_TRUE(CopyFileA(Windows_Path(INTERFACE_SKIN_LIBRARY).c_str(), (folder + "\\SkinH_EL.dll").c_str(), FALSE));
  CreateDirectoryA((folder + "\\Res").c_str(), nullptr);
  ASSERT_TRUE(CopyFileA(Windows_Path(SKIN_SOURCE_FOLDER "/itunes.she").c_str(),
                        (folder + "\\Res\\itunes.she").c_str(), FALSE));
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
