#include "busy_pointer.hpp"

#include <algorithm>

namespace tivolda {

void Busy_Pointer::Show(HWND window, bool busy) {
  busy_.erase(std::remove(busy_.begin(), busy_.end(), window), busy_.end());
  if (busy) busy_.push_back(window);
}

bool Busy_Pointer::Shows(HWND window) const {
  return std::find(busy_.begin(), busy_.end(), window) != busy_.end();
}

bool Busy_Pointer::On_Set_Cursor(HWND under, UINT hit_test) const {
  if (hit_test != HTCLIENT || !Shows(under)) return false;
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  return true;
}

void Busy_Pointer::Refresh() {
  POINT at{};
  if (!GetCursorPos(&at)) return;
  HWND under = WindowFromPoint(at);
  if (under == nullptr || GetWindowThreadProcessId(under, nullptr) != GetCurrentThreadId()) return;
  const auto hit = static_cast<UINT>(SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)));
  SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(hit, WM_MOUSEMOVE));
}

}  // namespace tivolda
