// The title dialog, driven from inside its own modal loop by a thread timer.
#include <functional>

#include "entries_fixture.hpp"
#include "title_dialog.hpp"

namespace tivolda::testing {
namespace {

// What the user does once the dialog is up. The timer callback has no
// context of its own, so the one script of the running test is kept here.
struct Dialog_Script {
  std::function<void(HWND dialog)> act;
  bool opened = false;
};
Dialog_Script* running_script = nullptr;

VOID CALLBACK on_timer(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindWindowW(kTitleDialogClass, nullptr);
  if (!dialog || !IsWindowVisible(dialog) || !running_script) return;
  KillTimer(nullptr, id);
  running_script->opened = true;
  running_script->act(dialog);
}

HWND edit_of(HWND dialog) { return GetDlgItem(dialog, 100); }

class Title_Dialog_Test : public Entries_Test {
 protected:
  void TearDown() override {
    running_script = nullptr;
    Entries_Test::TearDown();
  }
  // Runs the trigger with the script acting on the dialog; whether it opened.
  bool with_dialog(const std::function<void()>& trigger, std::function<void(HWND)> act) {
    Dialog_Script script{std::move(act)};
    running_script = &script;
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, on_timer);
    trigger();
    KillTimer(nullptr, timer);
    running_script = nullptr;
    return script.opened;
  }
  void start_with_rows() {
    Start();
    main->Show_Page(1);
    add_file(game(L"snooker.swf", kSnookerIntro));
    add_file(game(L"pool.swf"));
  }
};

TEST_F(Title_Dialog_Test, OpensFilledAndSelectedAndOkStoresTheText) {
  start_with_rows();
  list().Select(0);
  std::wstring shown;
  DWORD selection_end = 0;
  const bool opened = with_dialog([&] { double_click_list(); }, [&](HWND dialog) {
    HWND edit = edit_of(dialog);
    shown = Text_Of(edit);
    DWORD start = 1;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&selection_end));
    EXPECT_EQ(start, 0u);
    Set_Text(edit, L"新标题");
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_TRUE(opened);
  EXPECT_EQ(shown, L"斯诺克台球");
  EXPECT_EQ(selection_end, 5u);
  EXPECT_EQ(list().Title(0), L"新标题");
  EXPECT_EQ(list().Title(1), L"pool");
  EXPECT_TRUE(IsWindowEnabled(main->Window()));
}

TEST_F(Title_Dialog_Test, EnterInTheListOpensItAndEnterInTheFieldStoresEvenEmptyText) {
  start_with_rows();
  list().Select(1);
  EXPECT_TRUE(with_dialog([&] { type_in_list(13); }, [](HWND dialog) {
    Set_Text(edit_of(dialog), L"");
    SendMessageW(edit_of(dialog), WM_CHAR, 13, 0);
  }));
  EXPECT_EQ(list().Title(1), L"");
  EXPECT_TRUE(with_dialog([&] { type_in_list(13); }, [](HWND dialog) {
    Set_Text(edit_of(dialog), L"台球 2");
    SendMessageW(edit_of(dialog), WM_CHAR, 13, 0);
  }));
  EXPECT_EQ(list().Title(1), L"台球 2");
}

TEST_F(Title_Dialog_Test, ClosingAnyOtherWayKeepsTheOldTitle) {
  start_with_rows();
  list().Select(0);
  EXPECT_TRUE(with_dialog([&] { double_click_list(); }, [](HWND dialog) {
    Set_Text(edit_of(dialog), L"不要");
    SendMessageW(dialog, WM_CLOSE, 0, 0);
  }));
  EXPECT_EQ(list().Title(0), L"斯诺克台球");
}

TEST_F(Title_Dialog_Test, NothingOpensWithoutASelectedRowOrForOtherCharacters) {
  start_with_rows();
  const auto close = [](HWND dialog) { SendMessageW(dialog, WM_CLOSE, 0, 0); };
  EXPECT_FALSE(with_dialog([&] { double_click_list(); }, close));
  EXPECT_FALSE(with_dialog([&] { type_in_list(13); }, close));
  list().Select(0);
  EXPECT_FALSE(with_dialog([&] { type_in_list(L'a'); }, close));
  EXPECT_FALSE(with_dialog([&] { type_in_list(L' '); }, close));
}

TEST_F(Title_Dialog_Test, LayoutWithoutCaptionAndTheFieldsFocusTooltip) {
  start_with_rows();
  list().Select(0);
  EXPECT_TRUE(with_dialog([&] { double_click_list(); }, [&](HWND dialog) {
    RECT outer{};
    GetWindowRect(dialog, &outer);
    EXPECT_EQ(outer.right - outer.left, 260);
    EXPECT_EQ(outer.bottom - outer.top, 84);
    EXPECT_NE(GetWindowLongW(dialog, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    struct Expected {
      const wchar_t* window_class;
      const wchar_t* caption;
      int x, y, width, height;
    };
    const Expected expected[] = {
        {L"Static", L"标题：", 8, 16, 40, 24}, {L"Edit", nullptr, 52, 16, 192, 24}, {L"Button", L"&OK", 95, 49, 80, 24}};
    HWND child = GetWindow(dialog, GW_CHILD);
    for (const Expected& e : expected) {
      ASSERT_TRUE(child);
      wchar_t window_class[32] = {};
      GetClassNameW(child, window_class, 32);
      EXPECT_EQ(lstrcmpiW(window_class, e.window_class), 0);
      if (e.caption) {
        EXPECT_EQ(Text_Of(child), e.caption);
      }
      RECT rect{};
      GetWindowRect(child, &rect);
      MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
      EXPECT_EQ(rect.left, e.x);
      EXPECT_EQ(rect.top, e.y);
      EXPECT_EQ(rect.right - rect.left, e.width);
      EXPECT_EQ(rect.bottom - rect.top, e.height);
      child = GetWindow(child, GW_HWNDNEXT);
    }
    // The field had the focus once: its tooltip from the table is attached.
    wchar_t text[128] = {};
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = dialog;
    info.uId = reinterpret_cast<UINT_PTR>(edit_of(dialog));
    info.lpszText = text;
    EXPECT_TRUE(SendMessageW(main->Tips().Window(true), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)));
    SendMessageW(main->Tips().Window(true), TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(std::wstring(text), L"在此输入Flash文件的标题");
    EXPECT_FALSE(IsWindowEnabled(main->Window()));  // modal
    SendMessageW(dialog, WM_CLOSE, 0, 0);
  }));
}

}  // namespace
}  // namespace tivolda::testing
