// The control's window side: in-place activation in the container's window,
// the frame timer at the movie's period, the picture drawn again only where
// the stage changed (those rectangles of the window invalidated; a still
// frame is shown from the picture kept), and the mouse over the window and
// the keyboard while it has focus handed to the stage. A click gives the
// window focus; loading a movie does not.
#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "flash_object.hpp"
#include "module.hpp"

namespace tivolda::flash {

namespace {

constexpr UINT_PTR kFrameTimer = 1;
constexpr std::uint32_t kEmptyColor = 0xFFFFFFFFu;  // no movie: white
// While nothing plays the timer only shows the picture again now and then
// (a container that paints over its children may have covered it).
constexpr UINT kIdlePeriodMs = 500;

double Now_Ms() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

std::wstring Rect_Text(const RECT& r) {
  return std::to_wstring(r.left) + L"\t" + std::to_wstring(r.top) + L"\t" + std::to_wstring(r.right - r.left) + L"\t" +
         std::to_wstring(r.bottom - r.top);
}

}  // namespace

HRESULT Flash_Object::Activate_In_Place(IOleClientSite* site, HWND parent, LPCRECT rect) {
  if (window_) {
    ShowWindow(window_, SW_SHOW);
    return S_OK;
  }
  RECT position{0, 0, 0, 0};
  if (rect) position = *rect;
  if (site) {
    Com_Ptr<IOleInPlaceSite> in_place;
    if (SUCCEEDED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(in_place.out())))) {
      if (in_place->CanInPlaceActivate() != S_OK) return E_FAIL;
      in_place->OnInPlaceActivate();
      HWND site_window = nullptr;
      if (SUCCEEDED(in_place->GetWindow(&site_window)) && site_window) parent = site_window;
      Com_Ptr<IOleInPlaceFrame> frame;
      Com_Ptr<IOleInPlaceUIWindow> document;
      RECT clip{};
      OLEINPLACEFRAMEINFO info{};
      info.cb = sizeof info;
      RECT given{};
      if (SUCCEEDED(in_place->GetWindowContext(frame.out(), document.out(), &given, &clip, &info))) position = given;
      in_place_site_.Assign(in_place.get());
    }
  }
  if (parent == nullptr) return E_INVALIDARG;
  window_ = CreateWindowExW(0, Stage_Window_Class(), L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, position.left,
                            position.top, position.right - position.left, position.bottom - position.top, parent,
                            nullptr, Module_Instance(), nullptr);
  if (window_ == nullptr) return HRESULT_FROM_WIN32(GetLastError());
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Flash_Object::Window_Proc));
  trace_.Write(L"InPlaceActivate", {Rect_Text(position)});
  stage_.set_track_changes(true);
  Set_Frame_Timer(true);
  InvalidateRect(window_, nullptr, FALSE);
  return S_OK;
}

void Flash_Object::Deactivate() {
  if (window_) {
    KillTimer(window_, kFrameTimer);
    timer_period_ms_ = 0;
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    window_ = nullptr;
  }
  if (in_place_site_) {
    in_place_site_->OnInPlaceDeactivate();
    in_place_site_.reset();
  }
}

void Flash_Object::Set_Frame_Timer(bool restart_clock) {
  if (restart_clock) clock_.Start(Now_Ms(), stage_.frame_rate());
  if (window_ == nullptr) return;
  const bool playing = !stage_.empty() && stage_.playing() && !stage_.Still();
  // The period in whole milliseconds, a little short so that a frame is
  // never a whole tick late; the clock keeps the rate exact on average.
  const UINT period = playing ? static_cast<UINT>(std::clamp(std::floor(clock_.period_ms()) - 1, 5.0, 1000.0))
                              : kIdlePeriodMs;
  if (period == timer_period_ms_) return;
  timer_period_ms_ = period;
  SetTimer(window_, kFrameTimer, period, nullptr);
}

LRESULT CALLBACK Flash_Object::Window_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<Flash_Object*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return self->On_Message(message, wparam, lparam);
}

LRESULT Flash_Object::On_Message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window_, &ps);
      RECT client;
      GetClientRect(window_, &client);
      Paint(dc, client, true);
      EndPaint(window_, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: {
      RECT client;
      GetClientRect(window_, &client);
      Paint(reinterpret_cast<HDC>(wparam), client, true);
      return 0;
    }
    case WM_SIZE:
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_TIMER:
      if (wparam == kFrameTimer) {
        Tick();
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
      Mouse(message, lparam);
      return 0;
    case WM_MOUSEWHEEL:
      stage_.Mouse_Wheel(GET_WHEEL_DELTA_WPARAM(wparam) / WHEEL_DELTA * 3);
      After_Input();
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lparam) != HTCLIENT) break;
      Show_Cursor();
      return TRUE;
    case WM_GETDLGCODE:
      // Arrows, tab, enter and characters are the movie's, not a dialog's.
      return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      Keyboard(message, wparam);
      return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // Alt and F10 reach the movie; the system keeps its own (Alt+F4).
      Keyboard(message == WM_SYSKEYDOWN ? WM_KEYDOWN : WM_KEYUP, wparam);
      break;
    case WM_KILLFOCUS:
      Release_Keys();
      break;
    case WM_NCDESTROY: {
      // Gone with the container's window.
      KillTimer(window_, kFrameTimer);
      timer_period_ms_ = 0;
      HWND window = window_;
      window_ = nullptr;
      return DefWindowProcW(window, message, wparam, lparam);
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

void Flash_Object::Mouse(UINT message, LPARAM lparam) {
  RECT client;
  GetClientRect(window_, &client);
  const double x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
  const int width = std::max(1L, client.right), height = std::max(1L, client.bottom);
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
    if (GetFocus() != window_) SetFocus(window_);
    SetCapture(window_);
    stage_.Mouse_Down(x, y, width, height);
  } else if (message == WM_LBUTTONUP) {
    if (GetCapture() == window_) ReleaseCapture();
    stage_.Mouse_Up(x, y, width, height);
  } else {
    stage_.Mouse_Move(x, y, width, height);
  }
  Show_Cursor();
  After_Input();
}

void Flash_Object::After_Input() {
  if (window_ == nullptr) return;
  if (stage_.generation() != drawn_stage_) Invalidate_Changes();
  Set_Frame_Timer(timer_period_ms_ == kIdlePeriodMs);  // what input changed may play again
}

void Flash_Object::Keyboard(UINT message, WPARAM wparam) {
  const int code = static_cast<int>(wparam & 0xFF);
  if (message == WM_KEYDOWN) {
    if (std::find(keys_down_.begin(), keys_down_.end(), code) == keys_down_.end()) keys_down_.push_back(code);
    stage_.Key_Down(code);
  } else if (message == WM_KEYUP) {
    keys_down_.erase(std::remove(keys_down_.begin(), keys_down_.end(), code), keys_down_.end());
    stage_.Key_Up(code);
  } else {
    // A character outside the first plane comes in two halves.
    const auto unit = static_cast<wchar_t>(wparam);
    if (unit >= 0xD800 && unit < 0xDC00) {
      high_surrogate_ = unit;
      return;
    }
    char32_t c = unit;
    if (unit >= 0xDC00 && unit < 0xE000) {
      if (high_surrogate_ == 0) return;
      c = 0x10000 + ((static_cast<char32_t>(high_surrogate_) - 0xD800) << 10) + (unit - 0xDC00);
    }
    high_surrogate_ = 0;
    stage_.Char(c);
  }
  After_Input();
}

void Flash_Object::Release_Keys() {
  // Keys held as focus leaves would stay down for the movie.
  std::vector<int> held;
  held.swap(keys_down_);
  for (int code : held) stage_.Key_Up(code);
  if (!held.empty()) After_Input();
}

void Flash_Object::Show_Cursor() {
  // Only while the pointer is over this window (not a window above it).
  POINT at;
  if (window_ == nullptr || !GetCursorPos(&at) || WindowFromPoint(at) != window_) return;
  SetCursor(mouse_hidden_ ? nullptr : LoadCursorW(nullptr, stage_.Hand_Cursor() ? IDC_HAND : IDC_ARROW));
}

void Flash_Object::Stage_Changed(bool new_movie) {
  ++generation_;
  dirty_ = true;
  if (new_movie) first_paint_pending_ = !stage_.empty();
  Set_Frame_Timer(new_movie);
  if (window_) InvalidateRect(window_, nullptr, FALSE);
}

void Flash_Object::Tick() {
  const double now = Now_Ms();
  if (now - last_paint_ms_ >= kIdlePeriodMs && window_) InvalidateRect(window_, nullptr, FALSE);
  if (!sound_traced_ && sound_output_->Frames_Taken() > 0) {
    sound_traced_ = true;
    trace_.Write(L"Sound", {sound_output_->Audible() ? L"device" : L"silent"});
  }
  if (stage_.empty() || !stage_.playing()) return;
  int due = clock_.Take_Due(now);
  if (const std::optional<int> by_sound = sound_.Frames_To_Run()) due = *by_sound;  // a stream sets the pace
  for (int i = 0; i < due; ++i) stage_.Advance();
  // A frame that changes nothing on display is not drawn again; a stage
  // whose frames would change nothing waits at the idle period.
  if (due > 0 && stage_.generation() != drawn_stage_) {
    ++generation_;
    Invalidate_Changes();
  }
  if (due > 0 && stage_.Still()) Set_Frame_Timer();
}

void Flash_Object::Invalidate_Changes() {
  if (window_ == nullptr || told_stage_ == stage_.generation()) return;
  told_stage_ = stage_.generation();
  RECT client;
  GetClientRect(window_, &client);
  if (dirty_ || canvas_.width() != client.right || canvas_.height() != client.bottom) {
    InvalidateRect(window_, nullptr, FALSE);  // the next paint draws it all
    return;
  }
  for (const Pixel_Rect& r : stage_.Changes(canvas_.width(), canvas_.height())) {
    pending_.push_back(r);
    const RECT rect{r.x0, r.y0, r.x1, r.y1};
    InvalidateRect(window_, &rect, FALSE);
  }
}

void Flash_Object::Paint(HDC dc, const RECT& area, bool window_paint) {
  const int width = std::max(0L, area.right - area.left), height = std::max(0L, area.bottom - area.top);
  if (width == 0 || height == 0) return;
  const bool resized = canvas_.width() != width || canvas_.height() != height;
  if (!window_paint || dirty_ || resized) {
    if (resized) canvas_.Resize(width, height);
    stage_.Draw(canvas_, kEmptyColor);
    pending_.clear();
    if (window_paint) {
      dirty_ = false;
      drawn_stage_ = told_stage_ = stage_.generation();
    }
  } else if (stage_.generation() != drawn_stage_ || !pending_.empty()) {
    // Only what changed since the picture was drawn.
    if (told_stage_ != stage_.generation()) {
      told_stage_ = stage_.generation();
      for (const Pixel_Rect& r : stage_.Changes(width, height)) pending_.push_back(r);
    }
    stage_.Draw(canvas_, kEmptyColor, pending_);
    pending_.clear();
    drawn_stage_ = stage_.generation();
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = canvas_.width();
  info.bmiHeader.biHeight = -canvas_.height();  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, area.left, area.top, static_cast<DWORD>(canvas_.width()), static_cast<DWORD>(canvas_.height()),
                    0, 0, 0, static_cast<UINT>(canvas_.height()), canvas_.pixels().data(), &info, DIB_RGB_COLORS);
  if (!window_paint) return;
  last_paint_ms_ = Now_Ms();
  if (first_paint_pending_) {
    first_paint_pending_ = false;
    trace_.Write(L"Painted", {std::to_wstring(Bottom() ? Bottom()->frame() : 0), std::to_wstring(width),
                              std::to_wstring(height)});
  }
  if (painted_generation_ != generation_) {
    painted_generation_ = generation_;
    if (trace_.frames()) trace_.Write(L"Frame", {std::to_wstring(Bottom() ? Bottom()->frame() : 0)});
  }
}

}  // namespace tivolda::flash
