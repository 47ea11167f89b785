#include "skinned_windows.hpp"

#include "frame_painter.hpp"

namespace tivolda::skins {
namespace {

// The entry goes when the window is forgotten; the window's own procedure
// stays as long as ours is in its chain.
constexpr wchar_t kEntryProperty[] = L"Tivolda.Skin";
constexpr wchar_t kOwnProperty[] = L"Tivolda.Skin.Own";

Skinned_Windows::Entry* Entry_Of(HWND window) {
  return static_cast<Skinned_Windows::Entry*>(GetPropW(window, kEntryProperty));
}

WNDPROC Own_Procedure_Of(HWND window) {
  return reinterpret_cast<WNDPROC>(reinterpret_cast<LONG_PTR>(GetPropW(window, kOwnProperty)));
}

void Redraw_Frame(HWND window) {
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
}

}  // namespace

bool Skinned_Windows::Skin(HWND window, const Window_Style& style) {
  DWORD process = 0;
  if (!IsWindow(window) || !GetWindowThreadProcessId(window, &process) || process != GetCurrentProcessId())
    return false;
  const LONG window_style = GetWindowLongW(window, GWL_STYLE);
  if ((window_style & WS_CAPTION) != WS_CAPTION || (window_style & WS_CHILD)) return false;
  auto found = windows_.find(window);
  if (found != windows_.end()) {
    found->second->style = style;
  } else {
    if (Own_Procedure_Of(window)) return false;  // our procedure is in its chain, left there by a forget
    auto entry = std::make_unique<Entry>(Entry{this, nullptr, style, GetActiveWindow() == window});
    const LONG_PTR own = GetWindowLongPtrW(window, GWLP_WNDPROC);
    if (!own || !SetPropW(window, kOwnProperty, reinterpret_cast<HANDLE>(own))) return false;
    if (!SetPropW(window, kEntryProperty, entry.get())) {
      RemovePropW(window, kOwnProperty);
      return false;
    }
    entry->own_procedure = reinterpret_cast<WNDPROC>(own);
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Skinned_Windows::Procedure));
    windows_.emplace(window, std::move(entry));
  }
  if (IsWindowVisible(window)) Redraw_Frame(window);
  return true;
}

void Skinned_Windows::Forget(HWND window) { Drop(window, true); }

void Skinned_Windows::Forget_All() {
  while (!windows_.empty()) Drop(windows_.begin()->first, true);
}

void Skinned_Windows::Release_All() {
  while (!windows_.empty()) Drop(windows_.begin()->first, false);
}

void Skinned_Windows::Drop(HWND window, bool redraw) {
  auto found = windows_.find(window);
  if (found == windows_.end()) return;
  if (IsWindow(window)) {
    // Someone may have subclassed the window after us; then our procedure
    // stays in their chain and passes everything on once the entry is gone.
    RemovePropW(window, kEntryProperty);
    if (GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Skinned_Windows::Procedure)) {
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(found->second->own_procedure));
      RemovePropW(window, kOwnProperty);
    }
    if (redraw && IsWindowVisible(window)) Redraw_Frame(window);
  }
  windows_.erase(found);
}

LRESULT CALLBACK Skinned_Windows::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const WNDPROC own = Own_Procedure_Of(window);
  if (!own) return DefWindowProcW(window, message, wparam, lparam);
  Entry* entry = Entry_Of(window);
  if (!entry) {
    if (message == WM_NCDESTROY) RemovePropW(window, kOwnProperty);
    return CallWindowProcW(own, window, message, wparam, lparam);
  }
  switch (message) {
    case WM_NCPAINT: {
      const LRESULT result = CallWindowProcW(own, window, message, wparam, lparam);
      if ((entry = Entry_Of(window))) Paint_Frame(window, entry->style, entry->active);
      return result;
    }
    case WM_NCACTIVATE: {
      const LRESULT result = CallWindowProcW(own, window, message, wparam, lparam);
      if ((entry = Entry_Of(window))) {
        entry->active = wparam != FALSE;
        Paint_Frame(window, entry->style, entry->active);
      }
      return result;
    }
    case WM_SETTEXT:
    case WM_SETICON:
    case WM_SIZE: {
      // The system draws the caption again at once on these.
      const LRESULT result = CallWindowProcW(own, window, message, wparam, lparam);
      if ((entry = Entry_Of(window)) && IsWindowVisible(window)) Paint_Frame(window, entry->style, entry->active);
      return result;
    }
    case WM_NCDESTROY:
      entry->owner->Drop(window, false);
      return CallWindowProcW(own, window, message, wparam, lparam);
    default:
      return CallWindowProcW(own, window, message, wparam, lparam);
  }
}

}  // namespace tivolda::skins
