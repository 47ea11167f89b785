// Windows and the event queue on real windows under Wine.
#include "wine_support.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace pblib::testing {
namespace {

constexpr Number Main = 2;

struct Events : ::testing::Test {
  Library lib;
  HWND window = nullptr;
  void SetUp() override {
    ASSERT_NE(lib.Open_Window(Main, 44, 70, 924, 550, L"游戏窗口", Player_Flags), 0);
    window = As_Window(lib.Window_ID(Main));
    ASSERT_EQ(lib.Wait_Window_Event(2000), kPB_Event_SizeWindow);
  }
  // The events that come within the time, in order.
  std::vector<Number> Drain(Number milliseconds) {
    std::vector<Number> kinds;
    const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    while (GetTickCount() < end)
      if (const Number e = lib.Wait_Window_Event(end - GetTickCount())) kinds.push_back(e);
    return kinds;
  }
};

TEST_F(Events, OpeningQueuesOneSizeEventForTheWindowOfItsInnerSizeCentredOnTheScreen) {
  EXPECT_EQ(lib.Event_Window(), Main);
  EXPECT_EQ(lib.Wait_Window_Event(300), 0) << "a second size event";
  RECT client{}, frame{};
  GetClientRect(window, &client);
  GetWindowRect(window, &frame);
  EXPECT_EQ(client.right, 924);
  EXPECT_EQ(client.bottom, 550);
  EXPECT_EQ(lib.Window_Width(Main), 924);
  EXPECT_EQ(lib.Window_Height(Main), 550);
  EXPECT_EQ(Text_Of(window), L"游戏窗口");
  EXPECT_EQ(lib.Get_Window_Title(Main), L"游戏窗口");
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_NEAR((frame.left + frame.right) / 2, (work.left + work.right) / 2, 1);
  EXPECT_NEAR((frame.top + frame.bottom) / 2, (work.top + work.bottom) / 2, 1);
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_VISIBLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_MAXIMIZEBOX);
  EXPECT_EQ(lib.Is_Window(Main), 1);
  EXPECT_EQ(lib.Is_Window(Main + 1), 0);
}

TEST_F(Events, TimersGiveTimerEventsUntilTheyAreRemoved) {
  lib.Add_Window_Timer(Main, 0, 20);
  lib.Add_Window_Timer(Main, 7, 30);
  std::vector<Number> seen;
  for (int i = 0; i < 40 && seen.size() < 4; ++i)
    if (lib.Wait_Window_Event(1000) == kPB_Event_Timer) {
      EXPECT_EQ(lib.Event_Window(), Main);
      seen.push_back(lib.Event_Timer());
    }
  EXPECT_NE(std::find(seen.begin(), seen.end(), 0), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), 7), seen.end());
  lib.Remove_Window_Timer(Main, 0);
  lib.Remove_Window_Timer(Main, 7);
  EXPECT_EQ(Drain(200), std::vector<Number>{});
}

TEST_F(Events, ATimerThatFiresWhileTheProgramIsBusyGivesOneEvent) {
  lib.Add_Window_Timer(Main, 3, 10);
  Sleep(200);  // the program at work: many periods pass
  ASSERT_EQ(lib.Wait_Window_Event(1000), kPB_Event_Timer);
  lib.Remove_Window_Timer(Main, 3);
  EXPECT_EQ(lib.Window_Event(), 0);
}

TEST_F(Events, TheShortcutKeyGivesItsMenuEventWhicheverControlHasFocusUntilRemoved) {
  lib.Add_Keyboard_Shortcut(Main, kPB_Shortcut_Escape, 1);
  lib.Button_Gadget(5, 10, 10, 100, 30, L"按钮");
  lib.Web_Gadget(6, 200, 0, 300, 200, L"");
  const HWND targets[] = {As_Window(lib.Gadget_ID(5)), As_Window(lib.Gadget_ID(6)), window};
  for (HWND target : targets) {
    SetFocus(target);
    PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    ASSERT_EQ(lib.Wait_Window_Event(1000), kPB_Event_Menu) << Class_Of(target).size();
    EXPECT_EQ(lib.Event_Menu(), 1);
    EXPECT_EQ(lib.Event_Window(), Main);
  }
  PostMessageW(targets[0], WM_KEYDOWN, VK_RETURN, 0x001C0001);
  EXPECT_EQ(Drain(100), std::vector<Number>{}) << "another key";
  lib.Remove_Keyboard_Shortcut(Main, kPB_Shortcut_Escape);
  PostMessageW(targets[0], WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  EXPECT_EQ(Drain(100), std::vector<Number>{});
}

// The key as the user presses it, through the system's input queue. Other
// test programs may share the display and take the foreground for a while:
// the press is tried again until it reached this window.
TEST_F(Events, AnEscapeKeyPressGivesTheMenuEvent) {
  lib.Add_Keyboard_Shortcut(Main, kPB_Shortcut_Escape, 1);
  lib.Button_Gadget(5, 10, 10, 100, 30, L"按钮");
  INPUT keys[2] = {};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = VK_ESCAPE;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  Number event = 0;
  for (int attempt = 0; attempt < 20 && event != kPB_Event_Menu; ++attempt) {
    SetForegroundWindow(window);
    lib.Set_Active_Gadget(5);
    if (GetForegroundWindow() != window || GetFocus() != As_Window(lib.Gadget_ID(5))) {
      lib.Wait_Window_Event(100);
      continue;
    }
    ASSERT_EQ(SendInput(2, keys, sizeof(INPUT)), 2u);
    event = lib.Wait_Window_Event(500);
  }
  ASSERT_EQ(event, kPB_Event_Menu);
  EXPECT_EQ(lib.Event_Menu(), 1);
}

TEST_F(Events, CloseAsksAndKeepsTheWindowUntilTheProgramClosesIt) {
  SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_EQ(lib.Wait_Window_Event(1000), kPB_Event_CloseWindow);
  EXPECT_EQ(lib.Event_Window(), Main);
  EXPECT_TRUE(IsWindow(window));
  lib.Close_Window(Main);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(lib.Is_Window(Main), 0);
  EXPECT_THROW(lib.Wait_Window_Event(), Library_Error) << "would wait for ever";
}

// The player's close question and its error boxes run inside a handler:
// what happens meanwhile is queued and handled after the box.
TEST_F(Events, AModalBoxInsideAHandlerQueuesEventsAndRunsNothingInside) {
  lib.Button_Gadget(4, 10, 10, 100, 30, L"开始");
  lib.Add_Window_Timer(Main, 1, 15);
  ASSERT_EQ(lib.Wait_Window_Event(1000), kPB_Event_Timer);  // the handler starts
  const HWND button = As_Window(lib.Gadget_ID(4));
  Box_Answerer answer(GetCurrentThreadId(), IDYES, [&](HWND) {
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    PostMessageW(window, WM_CLOSE, 0, 0);
    Sleep(150);  // the timer fires many times
  });
  EXPECT_EQ(lib.Message_Requester(L"询问", L"您确定要关闭游戏吗 ？", kPB_MessageRequester_YesNo | kMB_ICONQUESTION,
                                  lib.Window_ID(Main)),
            kPB_MessageRequester_Yes);
  EXPECT_EQ(answer.Title(), L"询问");
  EXPECT_EQ(answer.Owner(), window);
  KillTimer(window, 1);  // no new period from here on; what is queued stays
  // Everything was queued while the box was up: it is there without waiting.
  std::vector<Number> kinds;
  while (const Number e = lib.Window_Event()) {
    kinds.push_back(e);
    if (e == kPB_Event_Gadget) {
      EXPECT_EQ(lib.Event_Gadget(), 4);
    }
  }
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kPB_Event_Gadget), 1);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kPB_Event_CloseWindow), 1);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kPB_Event_Timer), 1) << "one per timer while it waits";
}

TEST_F(Events, MaximizeAndRestoreWhileHiddenGiveSizeEventsAndTheStates) {
  lib.Set_Window_State(Main, kPB_Window_Maximize);
  EXPECT_EQ(lib.Get_Window_State(Main), kPB_Window_Maximize);
  EXPECT_TRUE(IsZoomed(window));
  ASSERT_EQ(lib.Wait_Window_Event(1000), kPB_Event_SizeWindow);
  EXPECT_GT(lib.Window_Width(Main), 924);
  lib.Hide_Window(Main, 1);
  EXPECT_FALSE(IsWindowVisible(window));
  lib.Set_Window_State(Main, kPB_Window_Normal);
  EXPECT_FALSE(IsWindowVisible(window)) << "stays hidden";
  EXPECT_EQ(lib.Get_Window_State(Main), kPB_Window_Normal);
  lib.Hide_Window(Main, 0);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_FALSE(IsZoomed(window));
  EXPECT_EQ(lib.Window_Width(Main), 924);
  EXPECT_EQ(lib.Window_Height(Main), 550);
  EXPECT_EQ(lib.Wait_Window_Event(1000), kPB_Event_SizeWindow);
}

// The player's full screen: maximised with the side gadgets hidden, and
// back by Escape, hidden while it restores; the size event of the restore
// comes when it shows again.
TEST_F(Events, FullScreenAndBackByEscapeAsThePlayerDoesIt) {
  lib.Add_Keyboard_Shortcut(Main, kPB_Shortcut_Escape, 1);
  lib.Frame_Gadget(3, 202, 0, 567, 425, L"");
  lib.Button_Gadget(9, 31, 76, 135, 30, L"当前游戏");
  lib.Set_Window_State(Main, kPB_Window_Maximize);
  lib.Hide_Gadget(9, 1);
  lib.Resize_Gadget(3, 0, 0, lib.Window_Width(Main), lib.Window_Height(Main));
  EXPECT_EQ(lib.Gadget_Width(3), lib.Window_Width(Main));
  EXPECT_GT(lib.Gadget_Width(3), 924);
  ASSERT_EQ(lib.Wait_Window_Event(1000), kPB_Event_SizeWindow);

  PostMessageW(As_Window(lib.Gadget_ID(3)), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  ASSERT_EQ(lib.Wait_Window_Event(1000), kPB_Event_Menu);
  lib.Hide_Window(Main, 1);
  lib.Set_Window_State(Main, kPB_Window_Normal);
  lib.Hide_Gadget(9, 0);
  EXPECT_EQ(lib.Window_Event(), 0) << "nothing while hidden";
  lib.Hide_Window(Main, 0);
  ASSERT_EQ(lib.Wait_Window_Event(1000), kPB_Event_SizeWindow);
  EXPECT_EQ(lib.Window_Width(Main), 924);
  EXPECT_EQ(lib.Window_Height(Main), 550);
  EXPECT_EQ(lib.Get_Window_State(Main), kPB_Window_Normal);
  EXPECT_TRUE(IsWindowVisible(As_Window(lib.Gadget_ID(9))));
}

TEST(Windows, GeneratedNumbersAndAnInvisibleWindow) {
  Library lib;
  const Number a = lib.Open_Window(Any, 0, 0, 200, 100, L"a", kPB_Window_SystemMenu | kPB_Window_Invisible);
  ASSERT_GT(a, Max_Object_Number);
  EXPECT_FALSE(IsWindowVisible(As_Window(lib.Window_ID(a))));
  const Number b = lib.Open_Window(Any, 0, 0, 200, 100, L"b");
  EXPECT_NE(a, b);
  const Number button = lib.Button_Gadget(Any, 1, 1, 50, 20, L"x");
  ASSERT_GT(button, Max_Object_Number);
  EXPECT_EQ(GetDlgCtrlID(As_Window(lib.Gadget_ID(button))), button);
  EXPECT_EQ(GetParent(As_Window(lib.Gadget_ID(button))), As_Window(lib.Window_ID(b)));
  SendMessageW(As_Window(lib.Gadget_ID(button)), BM_CLICK, 0, 0);
  Number e;
  while ((e = lib.Wait_Window_Event(1000)) == kPB_Event_SizeWindow) {
  }
  ASSERT_EQ(e, kPB_Event_Gadget);
  EXPECT_EQ(lib.Event_Gadget(), button);
  EXPECT_EQ(lib.Event_Window(), b);
  EXPECT_EQ(lib.Event_Type(), kPB_EventType_LeftClick);
}

TEST(Windows, AWindowDestroyedByTheProgramIsGoneWithItsGadgets) {
  Library lib;
  lib.Open_Window(1, 0, 0, 200, 100, L"w");
  lib.Button_Gadget(3, 1, 1, 50, 20, L"x");
  lib.Gadget_Tool_Tip(3, L"tip");
  DestroyWindow(As_Window(lib.Window_ID(1)));  // as DestroyWindow_() would
  EXPECT_EQ(lib.Is_Window(1), 0);
  EXPECT_EQ(lib.Is_Gadget(3), 0);
  EXPECT_THROW(lib.Close_Window(1), Library_Error);
  EXPECT_EQ(lib.Window_Event(), 0) << "its size event went with it";
}

TEST(Windows, ANumberInUseClosesTheOldWindowFirst) {
  Library lib;
  lib.Open_Window(1, 0, 0, 200, 100, L"old");
  lib.Button_Gadget(3, 1, 1, 50, 20, L"x");
  const HWND old = As_Window(lib.Window_ID(1));
  lib.Open_Window(1, 0, 0, 300, 100, L"new");
  EXPECT_FALSE(IsWindow(old));
  EXPECT_EQ(lib.Is_Gadget(3), 0);
  EXPECT_EQ(lib.Window_Width(1), 300);
}

// Every command that takes an object number refuses one that holds none.
TEST(Faults, ObjectsThatDoNotExistRaiseAClearError) {
  Library lib;
  lib.Open_Window(0, 0, 0, 200, 100, L"w");
  const struct {
    const char* message;
    std::function<void()> call;
  } cases[] = {
      {"#Window 9 does not exist.", [&] { lib.Window_ID(9); }},
      {"#Window 9 does not exist.", [&] { lib.Hide_Window(9, 1); }},
      {"#Window 9 does not exist.", [&] { lib.Add_Window_Timer(9, 0, 10); }},
      {"#Window 9 does not exist.", [&] { lib.Add_Keyboard_Shortcut(9, kPB_Shortcut_Escape, 1); }},
      {"#Gadget 9 does not exist.", [&] { lib.Resize_Gadget(9, 0, 0, 1, 1); }},
      {"#Gadget 9 does not exist.", [&] { lib.Gadget_Height(9); }},
      {"#Gadget 9 does not exist.", [&] { lib.Add_Gadget_Item(9, -1, L"x"); }},
      {"#Image 9 does not exist.", [&] { lib.Image_ID(9); }},
      {"#File 9 does not exist.", [&] { lib.Write_Data(9, "x", 1); }},
      {"#Window number -5 is out of range (0 to 100000 or #PB_Any).",
       [&] { lib.Open_Window(-5, 0, 0, 1, 1, L""); }},
      {"#Gadget number 100001 is out of range (0 to 100000 or #PB_Any).",
       [&] { lib.Button_Gadget(100001, 0, 0, 1, 1, L""); }},
      {"CloseGadgetList(): no panel or container list is open.", [&] { lib.Close_Gadget_List(); }},
      {"SetWindowState(): 5 is no window state.", [&] { lib.Set_Window_State(0, 5); }},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error: " << c.message;
    } catch (const Library_Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(lib.Is_Gadget(9) + lib.Is_Image(9) + lib.Is_File(9) + lib.Is_Sound(9) + lib.Is_Window(-5), 0);
}

TEST(Faults, GadgetsNeedAWindowAndAPanelPage) {
  Library lib;
  EXPECT_THROW(lib.Button_Gadget(0, 0, 0, 10, 10, L""), Library_Error);
  lib.Open_Window(0, 0, 0, 200, 100, L"w");
  lib.Panel_Gadget(1, 0, 0, 100, 100);
  EXPECT_THROW(lib.Button_Gadget(2, 0, 0, 10, 10, L""), Library_Error);
  EXPECT_THROW(lib.Message_Requester(L"t", L"x", 0, 12345), Library_Error) << "a parent that is no window";
}

}  // namespace
}  // namespace pblib::testing
