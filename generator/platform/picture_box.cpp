#include "picture_box.hpp"

#include "controls.hpp"
#include "window_basics.hpp"

#include <memory>

namespace tivolda {
namespace {

constexpr UINT kSetPicture = WM_APP + 1;   // lparam: HBITMAP, ownership passes
constexpr UINT kPictureSize = WM_APP + 2;  // result: MAKELONG(width, height)

struct Box_State {
  Unique_Bitmap picture;
  SIZE size{0, 0};
};

Box_State* state_of(HWND box) {
  return reinterpret_cast<Box_State*>(GetWindowLongPtrW(box, GWLP_USERDATA));
}

void paint(HWND box, Box_State& state) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(box, &ps);
  RECT client;
  GetClientRect(box, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  if (state.picture) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, state.picture.get());
    BitBlt(dc, 0, 0, state.size.cx, state.size.cy, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  EndPaint(box, &ps);
}

LRESULT CALLBACK box_proc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  Box_State* state = state_of(box);
  switch (message) {
    case WM_NCCREATE: {
      auto owned = std::make_unique<Box_State>();
      SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owned.release()));
      break;
    }
    case WM_NCDESTROY:
      std::unique_ptr<Box_State>(state).reset();
      SetWindowLongPtrW(box, GWLP_USERDATA, 0);
      break;
    case kSetPicture:
      if (state) {
        state->picture.reset(reinterpret_cast<HBITMAP>(lparam));
        state->size = SIZE{0, 0};
        BITMAP info{};
        if (state->picture && GetObjectW(state->picture.get(), sizeof info, &info))
          state->size = SIZE{info.bmWidth, info.bmHeight};
        InvalidateRect(box, nullptr, TRUE);
      }
      return 0;
    case kPictureSize:
      return state ? MAKELONG(state->size.cx, state->size.cy) : 0;
    case WM_PAINT:
      if (state) {
        paint(box, *state);
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
      SendMessageW(GetParent(box), WM_COMMAND,
                   MAKEWPARAM(GetDlgCtrlID(box), STN_CLICKED), reinterpret_cast<LPARAM>(box));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(box, message, wparam, lparam);
}

}  // namespace

void Register_Picture_Box(HINSTANCE instance) {
  Register_Window_Class(instance, kPictureBoxClass, box_proc);
}

void Set_Picture(HWND box, Unique_Bitmap picture) {
  SendMessageW(box, kSetPicture, 0, reinterpret_cast<LPARAM>(picture.release()));
}

SIZE Picture_Size(HWND box) {
  const LRESULT packed = SendMessageW(box, kPictureSize, 0, 0);
  return SIZE{LOWORD(packed), HIWORD(packed)};
}

}  // namespace tivolda
