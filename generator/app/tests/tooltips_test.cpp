// Each tooltip is attached on its own event, with its text, in the tooltip
// window of its second option, and not before.
#include "ansi_text.hpp"
#include "main_window_fixture.hpp"

#include <commctrl.h>
#include "tooltips.hpp"

namespace tivolda::testing {
namespace {

using Tooltips_Test = Main_Window_Test;

// The text of the control's tool in that tooltip window, or nothing.
std::optional<std::wstring> tool_text(HWND tip, HWND control) {
  wchar_t text[256] = {};
  TOOLINFOW info{};
  info.cbSize = sizeof info;
  info.hwnd = GetParent(control);
  info.uId = reinterpret_cast<UINT_PTR>(control);
  info.lpszText = text;
  if (!SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info))) return std::nullopt;
  SendMessageW(tip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&info));
  return std::wstring(text);
}

TEST_F(Tooltips_Test, TableHasTwentySixRows) { EXPECT_EQ(Main_Window_Tooltips().count, 26u); }

TEST_F(Tooltips_Test, EachRowIsAttachedOnItsEventOnly) {
  Start();
  const auto tool_count = [&] {
    return SendMessageW(main->Tips().Window(false), TTM_GETTOOLCOUNT, 0, 0) +
           SendMessageW(main->Tips().Window(true), TTM_GETTOOLCOUNT, 0, 0);
  };
  // Start-up itself focuses the browse button, which has a mouse-move row.
  EXPECT_EQ(tool_count(), 0);
  int attached = 0;
  for (const Tooltip_Row& row : Main_Window_Tooltips()) {
    HWND control = main->Control(row.control);
    if (!control) continue;  // the title dialog's field
    SCOPED_TRACE(To_Ansi(row.control.Text()));
    HWND tip = main->Tips().Window(row.second_option);
    const UINT other_event = row.event == Tooltip_Event::Focus ? WM_MOUSEMOVE : WM_SETFOCUS;
    const UINT own_event = row.event == Tooltip_Event::Focus ? WM_SETFOCUS : WM_MOUSEMOVE;
    SendMessageW(control, other_event, 0, 0);
    EXPECT_FALSE(tool_text(tip, control).has_value());
    SendMessageW(control, own_event, 0, 0);
    EXPECT_EQ(tool_text(tip, control), std::optional<std::wstring>(row.text));
    EXPECT_FALSE(tool_text(main->Tips().Window(!row.second_option), control).has_value());
    SendMessageW(control, own_event, 0, 0);  // a second time adds nothing
    ++attached;
  }
  EXPECT_EQ(attached, 25);
  EXPECT_EQ(tool_count(), 25);
  // Controls outside the table get none.
  SendMessageW(Control(kWebsiteNameEdit), WM_MOUSEMOVE, 0, 0);
  SendMessageW(Control(kWebsiteNameEdit), WM_SETFOCUS, 0, 0);
  EXPECT_EQ(tool_count(), 25);
}

}  // namespace
}  // namespace tivolda::testing
