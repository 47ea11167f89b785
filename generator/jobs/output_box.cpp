#include "output_box.hpp"

#include <commctrl.h>

#include <string>

#include "ansi_text.hpp"

namespace tivolda {
namespace {

// Sent to the box with the text (a std::wstring) in lParam.
constexpr UINT kAppendMessage = WM_APP + 0x40;
constexpr UINT_PTR kSubclassId = 0x4F42;  // "OB"

void Append_At_End(HWND edit, const std::wstring& text) {
  const auto end = static_cast<WPARAM>(GetWindowTextLengthW(edit));
  SendMessageW(edit, EM_SETSEL, end, static_cast<LPARAM>(end));
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

LRESULT CALLBACK Output_Box_Proc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                 DWORD_PTR) {
  switch (message) {
    case kAppendMessage:
      Append_At_End(edit, *reinterpret_cast<const std::wstring*>(lparam));
      return 0;
    case WM_NCDESTROY:
      RemoveWindowSubclass(edit, Output_Box_Proc, id);
      break;
    default:
      break;
  }
  return DefSubclassProc(edit, message, wparam, lparam);
}

}  // namespace

void Set_Up_Output_Box(HWND edit) {
  // Zero: as much text as the box can hold (the default stops near 32 K).
  SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
  // A log: the user reads and copies it but does not edit it.
  SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
  SetWindowSubclass(edit, Output_Box_Proc, kSubclassId, 0);
}

void Output_Box::Append(std::string_view ansi_text) {
  const std::wstring text = From_Ansi(ansi_text);
  SendMessageW(edit_, kAppendMessage, 0, reinterpret_cast<LPARAM>(&text));
}

}  // namespace tivolda
