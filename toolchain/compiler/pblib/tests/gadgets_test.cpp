// Gadgets as real controls: where they sit, panels and their pages, clicks,
// tooltips and the web view.
#include "wine_support.hpp"

#include <objbase.h>
#include <commctrl.h>
#include <exdisp.h>
#include <gtest/gtest.h>

#include <iterator>

namespace pblib::testing {
namespace {

enum : Number { Main, Frame, Web_New, Logo, Panel, How_To, Game_List, Begin, Up, Ad };

struct Gadgets : ::testing::Test {
  Library lib;
  HWND window = nullptr;
  void SetUp() override {
    lib.Open_Window(Main, 0, 0, 924, 550, L"w", Player_Flags);
    window = As_Window(lib.Window_ID(Main));
  }
  HWND Id(Number gadget) { return As_Window(lib.Gadget_ID(gadget)); }
  // Geometry as the system has it, in the parent's client area.
  RECT Real(Number gadget) {
    RECT r{};
    GetWindowRect(Id(gadget), &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(Id(gadget)), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  void Expect_At(Number gadget, LONG x, LONG y, LONG width, LONG height) {
    const RECT r = Real(gadget);
    EXPECT_EQ(r.left, x) << gadget;
    EXPECT_EQ(r.top, y) << gadget;
    EXPECT_EQ(r.right - r.left, width) << gadget;
    EXPECT_EQ(r.bottom - r.top, height) << gadget;
    EXPECT_EQ(lib.Gadget_X(gadget), x) << gadget;
    EXPECT_EQ(lib.Gadget_Y(gadget), y) << gadget;
    EXPECT_EQ(lib.Gadget_Width(gadget), width) << gadget;
    EXPECT_EQ(lib.Gadget_Height(gadget), height) << gadget;
  }
  Number Next_Event_Other_Than_Size() {
    Number e;
    while ((e = lib.Wait_Window_Event(1000)) == kPB_Event_SizeWindow) {
    }
    return e;
  }
};

TEST_F(Gadgets, SitWhereTheyArePlacedAndPanelChildrenSitInTheirPages) {
  lib.Frame_Gadget(Frame, 202, 0, 567, 425, L"");
  lib.Button_Gadget(Begin, 31, 76, 135, 30, L"当前游戏");
  lib.Panel_Gadget(Panel, 1, 212, 197, 367);
  EXPECT_NE(lib.Add_Gadget_Item(Panel, -1, L"  游戏介绍  "), 0);
  lib.Web_Gadget(How_To, 4, 4, 186, 336, L"");
  lib.Add_Gadget_Item(Panel, -1, L"  游戏列表  ");
  lib.Button_Gadget(Game_List, 4, 4, 186, 336, L"list");
  lib.Close_Gadget_List();
  lib.Button_Gadget(Up, 29, 178, 27, 27, L"+");

  Expect_At(Frame, 202, 0, 567, 425);
  Expect_At(Begin, 31, 76, 135, 30);
  Expect_At(Panel, 1, 212, 197, 367);
  Expect_At(How_To, 4, 4, 186, 336);
  Expect_At(Game_List, 4, 4, 186, 336);
  EXPECT_EQ(GetParent(Id(Up)), window) << "after CloseGadgetList";
  EXPECT_EQ(GetParent(Id(Begin)), window);
  EXPECT_EQ(Class_Of(Id(Begin)), L"Button");
  EXPECT_EQ(Text_Of(Id(Begin)), L"当前游戏");
  EXPECT_EQ(Class_Of(Id(Panel)), L"SysTabControl32");
  EXPECT_EQ(static_cast<int>(SendMessageW(Id(Panel), TCM_GETITEMCOUNT, 0, 0)), 2);

  // Each child in its own page, inside the tab control's display area.
  const HWND page1 = GetParent(Id(How_To)), page2 = GetParent(Id(Game_List));
  EXPECT_NE(page1, page2);
  EXPECT_EQ(GetParent(page1), Id(Panel));
  RECT display{};
  GetClientRect(Id(Panel), &display);
  SendMessageW(Id(Panel), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  RECT page{};
  GetWindowRect(page1, &page);
  MapWindowPoints(HWND_DESKTOP, Id(Panel), reinterpret_cast<POINT*>(&page), 2);
  EXPECT_EQ(page.left, display.left);
  EXPECT_EQ(page.top, display.top);
  EXPECT_EQ(page.right, display.right);
  EXPECT_EQ(page.bottom, display.bottom);
  EXPECT_TRUE(IsWindowVisible(Id(How_To)));
  EXPECT_FALSE(IsWindowVisible(Id(Game_List)));

  // The player's size rule, with #PB_Ignore keeping what it names.
  lib.Resize_Gadget(Panel, 1, 212, 197, 550 - 212 - 2);
  lib.Resize_Gadget(How_To, 4, 4, 186, lib.Gadget_Height(Panel) - 31);
  Expect_At(How_To, 4, 4, 186, 336 - 31);
  GetClientRect(Id(Panel), &display);
  SendMessageW(Id(Panel), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  GetClientRect(page1, &page);
  EXPECT_EQ(page.bottom, display.bottom - display.top) << "pages follow their panel";
  lib.Resize_Gadget(Begin, Ignore, 80, Ignore, 40);
  Expect_At(Begin, 31, 80, 135, 40);
  lib.Resize_Gadget(Begin, 10, Ignore, 20, Ignore);
  Expect_At(Begin, 10, 80, 20, 40);
}

TEST_F(Gadgets, AClickOnAnotherTabShowsItsPageAndGivesAnEvent) {
  lib.Panel_Gadget(Panel, 1, 212, 197, 300);
  lib.Add_Gadget_Item(Panel, -1, L"one");
  lib.Button_Gadget(How_To, 4, 4, 100, 30, L"a");
  lib.Add_Gadget_Item(Panel, -1, L"two");
  lib.Button_Gadget(Game_List, 4, 4, 100, 30, L"b");
  lib.Close_Gadget_List();
  RECT tab{};
  SendMessageW(Id(Panel), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
  const LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  PostMessageW(Id(Panel), WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(Id(Panel), WM_LBUTTONUP, 0, at);
  ASSERT_EQ(Next_Event_Other_Than_Size(), kPB_Event_Gadget);
  EXPECT_EQ(lib.Event_Gadget(), Panel);
  EXPECT_EQ(lib.Get_Gadget_State(Panel), 1);
  EXPECT_FALSE(IsWindowVisible(Id(How_To)));
  EXPECT_TRUE(IsWindowVisible(Id(Game_List)));
  lib.Set_Gadget_State(Panel, 0);
  EXPECT_TRUE(IsWindowVisible(Id(How_To)));

  // A button of a page reports like any other.
  SendMessageW(Id(How_To), BM_CLICK, 0, 0);
  ASSERT_EQ(Next_Event_Other_Than_Size(), kPB_Event_Gadget);
  EXPECT_EQ(lib.Event_Gadget(), How_To);
  EXPECT_EQ(lib.Event_Type(), kPB_EventType_LeftClick);

  // Another window's list, and back.
  lib.Open_Window(Main + 1, 0, 0, 100, 100, L"second");
  const Number second = lib.Window_ID(Main + 1);
  EXPECT_EQ(lib.Use_Gadget_List(0), second) << "only asks";
  EXPECT_EQ(lib.Use_Gadget_List(lib.Window_ID(Main)), second);
  lib.Button_Gadget(Up, 1, 1, 10, 10, L"");
  EXPECT_EQ(GetParent(Id(Up)), window);
  EXPECT_THROW(lib.Use_Gadget_List(12345), Library_Error);

  // Freeing the panel frees what sits in it.
  lib.Free_Gadget(Panel);
  EXPECT_EQ(lib.Is_Gadget(How_To) + lib.Is_Gadget(Game_List) + lib.Is_Gadget(Panel), 0);
  lib.Button_Gadget(Begin, 1, 1, 10, 10, L"");
  EXPECT_EQ(GetParent(Id(Begin)), window) << "the panel's list went with it";
}

TEST_F(Gadgets, ImageGadgetTakesTheSizeOfTheJpegAndReportsClicks) {
  std::vector<std::uint8_t> jpeg = Read_Test_File(PBLIB_TEST_LOGO);
  ASSERT_FALSE(jpeg.empty());
  EXPECT_EQ(lib.Catch_Image(0, jpeg.data(), jpeg.size()), 0) << "no JPEG decoder yet";
  lib.Use_JPEG_Image_Decoder();
  jpeg.resize(jpeg.size() + 100000, 0x5A);  // the rest of the program's data follows
  ASSERT_NE(lib.Catch_Image(0, jpeg.data(), jpeg.size()), 0);
  EXPECT_EQ(lib.Image_Width(0), 206);
  EXPECT_EQ(lib.Image_Height(0), 67);
  lib.Image_Gadget(Logo, 0, 0, 10, 10, lib.Image_ID(0));
  Expect_At(Logo, 0, 0, 206, 67);
  EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessageW(Id(Logo), STM_GETIMAGE, IMAGE_BITMAP, 0)),
            reinterpret_cast<HBITMAP>(static_cast<std::intptr_t>(lib.Image_ID(0))));
  PostMessageW(Id(Logo), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(Id(Logo), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  ASSERT_EQ(Next_Event_Other_Than_Size(), kPB_Event_Gadget);
  EXPECT_EQ(lib.Event_Gadget(), Logo);
  EXPECT_EQ(lib.Event_Type(), kPB_EventType_LeftClick);

  lib.Image_Gadget(Begin, 5, 6, 70, 80, 0);
  Expect_At(Begin, 5, 6, 70, 80);  // without an image it keeps its size
  const std::uint8_t not_a_picture[] = "GIF89a....";
  EXPECT_EQ(lib.Catch_Image(1, not_a_picture, sizeof not_a_picture), 0);
  EXPECT_EQ(lib.Is_Image(1), 0);
  lib.Free_Image(0);
  EXPECT_EQ(lib.Is_Image(0), 0);
}

TEST_F(Gadgets, HideDisableTextAndTooltips) {
  lib.Button_Gadget(Up, 29, 178, 27, 27, L"+");
  lib.Button_Gadget(Begin, 31, 76, 135, 30, L"当前游戏");
  lib.Hide_Gadget(Up, 1);
  EXPECT_FALSE(IsWindowVisible(Id(Up)));
  lib.Hide_Gadget(Up, 0);
  EXPECT_TRUE(IsWindowVisible(Id(Up)));
  lib.Disable_Gadget(Begin, 1);
  EXPECT_FALSE(IsWindowEnabled(Id(Begin)));
  lib.Set_Gadget_Text(Begin, L"最新游戏");
  EXPECT_EQ(lib.Get_Gadget_Text(Begin), L"最新游戏");

  lib.Gadget_Tool_Tip(Up, L"增加音量");
  lib.Gadget_Tool_Tip(Begin, L"x");
  lib.Gadget_Tool_Tip(Begin, L"开始");  // replaces its text
  const auto tips = Thread_Windows(GetCurrentThreadId(), L"tooltips_class32");
  ASSERT_EQ(tips.size(), 1u);
  const HWND tip = tips.front();
  EXPECT_EQ(GetWindow(tip, GW_OWNER), window);
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
  wchar_t text[80] = {};
  TOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = window;
  tool.uId = reinterpret_cast<UINT_PTR>(Id(Begin));
  tool.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
  EXPECT_STREQ(text, L"开始");
}

// The address the browser control in a web gadget's container went to.
std::wstring Location_Of(HWND container) {
  using Get_Control = HRESULT(WINAPI*)(HWND, IUnknown**);
  const auto get_control = reinterpret_cast<Get_Control>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"atl.dll"), "AtlAxGetControl")));
  IUnknown* control = nullptr;
  if (get_control == nullptr || FAILED(get_control(container, &control)) || control == nullptr) return L"(no control)";
  IWebBrowser2* browser = nullptr;
  std::wstring location = L"(no browser)";
  if (SUCCEEDED(control->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser))) && browser) {
    BSTR url = nullptr;
    if (SUCCEEDED(browser->get_LocationURL(&url)) && url) location = url;
    SysFreeString(url);
    browser->Release();
  }
  control->Release();
  return location;
}

// An address on this machine that refuses every connection.
constexpr wchar_t kLoopback[] = L"http://127.0.0.1:1/";

// Serves the window's messages for a while.
void Serve(Library& lib, int milliseconds) {
  for (int i = 0; i < milliseconds / 100; ++i) lib.Wait_Window_Event(100);
}

// A small page in the temporary folder, named after `stem`; its path.
std::wstring Write_Page(Library& lib, const std::wstring& stem) {
  const std::wstring page = lib.Get_Temporary_Directory() + stem + std::to_wstring(GetCurrentProcessId()) + L".htm";
  lib.Create_File(0, page);
  lib.Write_String(0, L"<html><body>x</body></html>");
  lib.Close_File(0);
  return page;
}

// The bench has no browser engine: the view is made, stays blank, and
// nothing asks the user anything.
TEST_F(Gadgets, WebViewIsTheHostedBrowserAndShowsNoMessageWithoutAnEngine) {
  const std::wstring page = Write_Page(lib, L"pblib_web_");
  lib.Web_Gadget(Web_New, 202, 0, 567, 425, kLoopback);
  lib.Panel_Gadget(Panel, 1, 212, 197, 367);
  lib.Add_Gadget_Item(Panel, -1, L"  游戏介绍  ");
  lib.Web_Gadget(How_To, 4, 4, 186, 336, page);
  lib.Close_Gadget_List();
  lib.Web_Gadget(Ad, 771, 3, 154, 546, L"");
  EXPECT_EQ(Class_Of(Id(Web_New)), L"AtlAxWin");
  Expect_At(Web_New, 202, 0, 567, 425);
  Expect_At(How_To, 4, 4, 186, 336);
  EXPECT_EQ(lib.Get_Gadget_Text(How_To), page);
  EXPECT_EQ(Text_Of(Id(How_To)), page) << "the container's window text";
  EXPECT_EQ(Text_Of(Id(Web_New)), kLoopback);
  EXPECT_EQ(Text_Of(Id(Ad)), L"");
  lib.Resize_Gadget(Web_New, 202, 0, 300, 200);
  Expect_At(Web_New, 202, 0, 300, 200);
  lib.Hide_Gadget(Web_New, 1);
  EXPECT_FALSE(IsWindowVisible(Id(Web_New)));
  lib.Set_Gadget_Text(Ad, page);
  EXPECT_EQ(Text_Of(Id(Ad)), page);
  for (int i = 0; i < 10; ++i) lib.Wait_Window_Event(100);
  EXPECT_TRUE(Own_Dialog_Boxes().empty());
  // Each container holds the browser control, which went to its address.
  EXPECT_EQ(Location_Of(Id(Web_New)), kLoopback);
  EXPECT_NE(Location_Of(Id(How_To)).find(L"pblib_web_"), std::wstring::npos) << "the local file";
  EXPECT_NE(Location_Of(Id(Ad)).find(L"pblib_web_"), std::wstring::npos) << "SetGadgetText";
  lib.Close_Window(Main);
  EXPECT_TRUE(Own_Dialog_Boxes().empty());
  lib.Delete_File(page);
}

// A web gadget goes to its address from the message loop, never while it
// is made: the window is shown and answering first.
TEST_F(Gadgets, WebViewGoesToItsAddressOnlyOnceTheMessagesAreServed) {
  const std::wstring page = Write_Page(lib, L"pblib_late_");
  lib.Web_Gadget(Web_New, 202, 0, 567, 425, kLoopback);
  lib.Web_Gadget(How_To, 4, 4, 186, 336, page);
  Sleep(1000);  // long enough for a look-up of a literal address
  EXPECT_EQ(Location_Of(Id(Web_New)), L"");
  EXPECT_EQ(Location_Of(Id(How_To)), L"");
  EXPECT_EQ(Text_Of(Id(Web_New)), kLoopback) << "the address is the gadget's at once";
  Serve(lib, 1000);
  EXPECT_EQ(Location_Of(Id(Web_New)), kLoopback);
  EXPECT_NE(Location_Of(Id(How_To)).find(L"pblib_late_"), std::wstring::npos);
  lib.Close_Window(Main);
  lib.Delete_File(page);
}

// An address whose host cannot be found is not gone to (the view stays
// blank); the window answers meanwhile, and an address given later wins
// over one still being looked up. A gadget that goes before its look-up
// ends takes no answer.
TEST_F(Gadgets, WebViewGoesOnlyWhereItsHostIsFoundAndTheLastAddressWins) {
  lib.Web_Gadget(Web_New, 202, 0, 567, 425, L"http://portal.invalid/NewGame.asp");
  lib.Web_Gadget(Ad, 771, 3, 154, 546, L"http://ad.invalid/AD.asp");
  lib.Set_Gadget_Text(Ad, kLoopback);
  lib.Web_Gadget(Logo, 0, 0, 100, 100, L"http://gone.invalid/");
  lib.Free_Gadget(Logo);
  DWORD_PTR answer = 0;
  EXPECT_NE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 100, &answer), 0) << "the window answers";
  Serve(lib, 2000);
  EXPECT_EQ(Location_Of(Id(Web_New)), L"") << "not gone to";
  EXPECT_EQ(lib.Get_Gadget_Text(Web_New), L"http://portal.invalid/NewGame.asp");
  EXPECT_EQ(Location_Of(Id(Ad)), kLoopback);
  EXPECT_TRUE(Own_Dialog_Boxes().empty());
  lib.Close_Window(Main);
  Serve(lib, 300);
}

// The player's window: its gadgets made in its order, then laid out by its
// size rule when the first size event comes.
TEST(PlayerLayout, TheGadgetsSitByTheSizeRuleAfterTheFirstSizeEvent) {
  enum : Number { Window_Main = 2, Frame3D_Main, WebGadget_New, WebGadget_Hot, Image_Logo, Panel_Left, Web_Discuss,
                  Button_Begin, Button_New, Button_Hot, Web_AD, Web_Game_HowTo, Web_Game_List, Button_Up, Button_Down,
                  Button_NoSound, Button_FullScreen, Button_Reload };
  Library lib;
  lib.Use_JPEG_Image_Decoder();
  const std::vector<std::uint8_t> jpeg = Read_Test_File(PBLIB_TEST_LOGO);
  ASSERT_NE(lib.Catch_Image(0, jpeg.data(), jpeg.size()), 0);
  ASSERT_NE(lib.Open_Window(Window_Main, 44, 70, 924, 550, L"游戏", Player_Flags), 0);
  lib.Add_Keyboard_Shortcut(Window_Main, kPB_Shortcut_Escape, 1);
  lib.Web_Gadget(WebGadget_New, 202, 0, 567, 425, L"");
  lib.Web_Gadget(WebGadget_Hot, 202, 0, 567, 425, L"");
  lib.Hide_Gadget(WebGadget_New, 1);
  lib.Hide_Gadget(WebGadget_Hot, 1);
  lib.Frame_Gadget(Frame3D_Main, 202, 0, 567, 425, L"");
  // The player hosts the Flash control in the frame; a class that is not
  // registered leaves it empty, without a message.
  using Create_Control = HRESULT(WINAPI*)(LPCOLESTR, HWND, IStream*, IUnknown**);
  const auto create = reinterpret_cast<Create_Control>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"atl.dll"), "AtlAxCreateControl")));
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create(L"{9A1B2C3D-0000-4000-8000-00AA00BB00CC}", As_Window(lib.Gadget_ID(Frame3D_Main)), nullptr, nullptr),
            REGDB_E_CLASSNOTREG);
  lib.Web_Gadget(Web_Discuss, 202, 424, 567, 124, L"");
  const struct {
    Number gadget;
    Number x, y, w, h;
    const wchar_t* text;
  } buttons[] = {{Button_Begin, 31, 76, 135, 30, L"当前游戏"}, {Button_New, 31, 110, 135, 30, L"最新游戏"},
                 {Button_Hot, 31, 144, 135, 30, L"最热游戏"},   {Button_Up, 29, 178, 27, 27, L"+"},
                 {Button_Down, 57, 178, 27, 27, L"-"},          {Button_NoSound, 85, 178, 27, 27, L"×"},
                 {Button_FullScreen, 113, 178, 27, 27, L"◎"},   {Button_Reload, 141, 178, 27, 27, L"∽"}};
  for (const auto& b : buttons) lib.Button_Gadget(b.gadget, b.x, b.y, b.w, b.h, b.text);
  lib.Image_Gadget(Image_Logo, 0, 0, 206, 67, lib.Image_ID(0));
  lib.Gadget_Tool_Tip(Button_Up, L"增加音量");
  lib.Web_Gadget(Web_AD, 771, 3, 154, 546, L"");
  lib.Panel_Gadget(Panel_Left, 1, 212, 197, 367);
  lib.Add_Gadget_Item(Panel_Left, -1, L"  游戏介绍  ");
  lib.Web_Gadget(Web_Game_HowTo, 4, 4, 186, 336, L"");
  lib.Add_Gadget_Item(Panel_Left, -1, L"  游戏列表  ");
  lib.Web_Gadget(Web_Game_List, 4, 4, 186, 336, L"");
  lib.Close_Gadget_List();

  ASSERT_EQ(lib.Wait_Window_Event(2000), kPB_Event_SizeWindow);
  const Number W = lib.Window_Width(Window_Main), H = lib.Window_Height(Window_Main);
  lib.Resize_Gadget(Panel_Left, 1, 212, 197, H - 212 - 2);
  lib.Resize_Gadget(Web_Game_HowTo, 4, 4, 186, lib.Gadget_Height(Panel_Left) - 31);
  lib.Resize_Gadget(Web_Game_List, 4, 4, 186, lib.Gadget_Height(Web_Game_HowTo));
  lib.Resize_Gadget(Frame3D_Main, 202, 0, W - 202 - 154, H - 124 - 4);
  lib.Resize_Gadget(WebGadget_New, 202, 0, lib.Gadget_Width(Frame3D_Main), lib.Gadget_Height(Frame3D_Main));
  lib.Resize_Gadget(WebGadget_Hot, 202, 0, lib.Gadget_Width(Frame3D_Main), lib.Gadget_Height(Frame3D_Main));
  lib.Resize_Gadget(Web_Discuss, 202, lib.Gadget_Height(Frame3D_Main), W - 202 - 154, 124);
  lib.Resize_Gadget(Web_AD, lib.Gadget_X(Frame3D_Main) + lib.Gadget_Width(Frame3D_Main), 0, 154, H - 2);

  const struct {
    Number gadget;
    Number x, y, w, h;
  } expected[] = {
      {Panel_Left, 1, 212, 197, 336},      {Web_Game_HowTo, 4, 4, 186, 305}, {Web_Game_List, 4, 4, 186, 305},
      {Frame3D_Main, 202, 0, 568, 422},    {WebGadget_New, 202, 0, 568, 422}, {WebGadget_Hot, 202, 0, 568, 422},
      {Web_Discuss, 202, 422, 568, 124},   {Web_AD, 770, 0, 154, 548},       {Image_Logo, 0, 0, 206, 67},
      {Button_Begin, 31, 76, 135, 30},     {Button_New, 31, 110, 135, 30},   {Button_Hot, 31, 144, 135, 30},
      {Button_Up, 29, 178, 27, 27},        {Button_Down, 57, 178, 27, 27},   {Button_NoSound, 85, 178, 27, 27},
      {Button_FullScreen, 113, 178, 27, 27}, {Button_Reload, 141, 178, 27, 27},
  };
  ASSERT_EQ(std::size(expected), 17u);
  for (const auto& e : expected) {
    const HWND hwnd = As_Window(lib.Gadget_ID(e.gadget));
    RECT r{};
    GetWindowRect(hwnd, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, e.x) << e.gadget;
    EXPECT_EQ(r.top, e.y) << e.gadget;
    EXPECT_EQ(r.right - r.left, e.w) << e.gadget;
    EXPECT_EQ(r.bottom - r.top, e.h) << e.gadget;
    EXPECT_EQ(GetAncestor(hwnd, GA_ROOT), As_Window(lib.Window_ID(Window_Main))) << e.gadget;
    EXPECT_EQ(GetDlgCtrlID(hwnd), e.gadget) << "found from outside by its number";
  }
  EXPECT_EQ(GetParent(As_Window(lib.Gadget_ID(Button_Reload))), As_Window(lib.Window_ID(Window_Main)));
  EXPECT_FALSE(IsWindowVisible(As_Window(lib.Gadget_ID(WebGadget_New))));

  // Escape with the focus on the frame of the Flash control.
  const HWND frame = As_Window(lib.Gadget_ID(Frame3D_Main));
  SetFocus(frame);
  PostMessageW(frame, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  Number e;
  while ((e = lib.Wait_Window_Event(1000)) == kPB_Event_SizeWindow) {
  }
  EXPECT_EQ(e, kPB_Event_Menu);
  EXPECT_EQ(lib.Event_Menu(), 1);
  EXPECT_TRUE(Own_Dialog_Boxes().empty());
}

}  // namespace
}  // namespace pblib::testing
