#include "title_dialog.hpp"

#include <commctrl.h>

#include "controls.hpp"
#include "handles.hpp"
#include "window_basics.hpp"

namespace tivolda {
namespace {

constexpr int kDialogWidth = 260, kDialogHeight = 84;

struct Dialog_Control {
  Form_Name name;
  const wchar_t* window_class;
  DWORD style;
  int x, y, width, height;
  const wchar_t* caption;
  int id;
};
// clang-format off
constexpr Dialog_Control kControls[] = {
  {Form_Name(L"标题标签"), L"STATIC", SS_LEFT,                                  8, 16,  40, 24, L"标题：", -1},
  {kTitleDialogEdit,       L"EDIT",   WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 52, 16, 192, 24, L"", 100},
  {Form_Name(L"确定按钮"), L"BUTTON", WS_TABSTOP | BS_DEFPUSHBUTTON,           95, 49,  80, 24, L"&OK", IDOK},
};
// clang-format on

struct Dialog_State {
  HWND edit = nullptr;
  bool done = false;
  std::optional<std::wstring> result;
};

Dialog_State* state_of(HWND dialog) {
  return reinterpret_cast<Dialog_State*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
}

void accept(Dialog_State& state) {
  state.result = Text_Of(state.edit);
  state.done = true;
}

LRESULT CALLBACK dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE)
    SetWindowLongPtrW(dialog, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
  Dialog_State* state = state_of(dialog);
  if (state) {
    switch (message) {
      case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) accept(*state);  // OK clicked, or Enter through the dialog keys
        if (LOWORD(wparam) == IDCANCEL) state->done = true;
        return 0;
      case WM_CLOSE:
        state->done = true;
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcW(dialog, message, wparam, lparam);
}

// Enter typed into the edit field.
LRESULT CALLBACK edit_proc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id, DWORD_PTR data) {
  if (message == WM_CHAR && wparam == 13) {
    accept(*reinterpret_cast<Dialog_State*>(data));
    return 0;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(edit, edit_proc, id);
  return DefSubclassProc(edit, message, wparam, lparam);
}

void register_class(HINSTANCE instance) {
  Register_Window_Class(instance, kTitleDialogClass, dialog_proc, GetSysColorBrush(COLOR_BTNFACE));
}

}  // namespace

std::optional<std::wstring> Run_Title_Dialog(Generator_Context& context, const std::wstring& title) {
  HWND owner = context.window;
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE));
  register_class(instance);
  RECT owner_rect{};
  GetWindowRect(owner, &owner_rect);
  const int x = (owner_rect.left + owner_rect.right - kDialogWidth) / 2;
  const int y = (owner_rect.top + owner_rect.bottom - kDialogHeight) / 2;

  Dialog_State state;
  const Unique_Window dialog(CreateWindowExW(WS_EX_DLGMODALFRAME, kTitleDialogClass, L"", WS_POPUP | WS_DLGFRAME,
                                             x, y, kDialogWidth, kDialogHeight, owner, nullptr, instance, &state));
  if (!dialog) return std::nullopt;
  const auto font = SendMessageW(owner, WM_GETFONT, 0, 0);
  for (const Dialog_Control& control : kControls) {
    HWND child = CreateWindowExW(0, control.window_class, control.caption, WS_CHILD | WS_VISIBLE | control.style,
                                 control.x, control.y, control.width, control.height, dialog.get(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
    SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    if (control.id == 100) state.edit = child;
  }
  SetWindowSubclass(state.edit, edit_proc, 1, reinterpret_cast<DWORD_PTR>(&state));
  if (context.hook_tooltip) context.hook_tooltip(state.edit, kTitleDialogEdit);
  // Filled with the row's title, all of it selected.
  Set_Text(state.edit, title);
  SendMessageW(state.edit, EM_SETSEL, 0, -1);

  EnableWindow(owner, FALSE);
  ShowWindow(dialog.get(), SW_SHOW);
  SetFocus(state.edit);
  MSG msg;
  while (!state.done) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!IsDialogMessageW(dialog.get(), &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  EnableWindow(owner, TRUE);
  SetActiveWindow(owner);
  return state.result;
}

}  // namespace tivolda
