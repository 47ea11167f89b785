#include "controls.hpp"

#include <vector>

namespace tivolda {

std::wstring Text_Of(HWND control) {
  const int length = GetWindowTextLengthW(control);
  if (length <= 0) return {};
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
  const int got = GetWindowTextW(control, buffer.data(), length + 1);
  return std::wstring(buffer.data(), static_cast<size_t>(got > 0 ? got : 0));
}

void Set_Text(HWND control, std::wstring_view text) {
  const std::wstring terminated(text);
  SetWindowTextW(control, terminated.c_str());
}

bool Is_Checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void Set_Checked(HWND button, bool checked) {
  SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Is_Enabled(HWND control) { return IsWindowEnabled(control) != FALSE; }

void Enable(HWND control, bool enabled) { EnableWindow(control, enabled ? TRUE : FALSE); }

namespace {
BOOL CALLBACK enable_one(HWND child, LPARAM enabled) {
  EnableWindow(child, enabled != 0 ? TRUE : FALSE);
  return TRUE;
}
}  // namespace

void Enable_With_Children(HWND control, bool enabled) {
  Enable(control, enabled);
  EnumChildWindows(control, enable_one, enabled ? 1 : 0);
}

}  // namespace tivolda
