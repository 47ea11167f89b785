// Players built through the generator's real window by the compiler of this
// tree, run under Wine with our own Flash control and skin library, and
// watched from outside as their users meet them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_fixture.hpp"

namespace tivolda::testing {
namespace {

using namespace std::chrono_literals;

// The places that the size rule gives for a client area of W x H.
std::vector<std::pair<int, Rect_Of>> Layout_For(int w, int h) {
  const int panel_height = h - 212 - 2;
  const int frame_width = w - 202 - 154, frame_height = h - 124 - 4;
  return {
      {Panel_Left, {1, 212, 197, panel_height}},
      {Frame3D_Main, {202, 0, frame_width, frame_height}},
      {WebGadget_New, {202, 0, frame_width, frame_height}},
      {WebGadget_Hot, {202, 0, frame_width, frame_height}},
      {Web_Discuss, {202, frame_height, frame_width, 124}},
      {Web_AD, {202 + frame_width, 0, 154, h - 2}},
      {Image_Logo, {0, 0, 206, 67}},
      {Button_Begin, {31, 76, 135, 30}},
      {Button_New, {31, 110, 135, 30}},
      {Button_Hot, {31, 144, 135, 30}},
      {Button_Up, {29, 178, 27, 27}},
      {Button_Down, {57, 178, 27, 27}},
      {Button_NoSound, {85, 178, 27, 27}},
      {Button_FullScreen, {113, 178, 27, 27}},
      {Button_Reload, {141, 178, 27, 27}},
  };
}

// The views on the panel's tabs, placed in the tab's page.
std::vector<std::pair<int, Rect_Of>> Panel_Views_For(int h) {
  const int view_height = h - 212 - 2 - 31;
  return {{Web_Game_HowTo, {4, 4, 186, view_height}}, {Web_Game_List, {4, 4, 186, view_height}}};
}

class Player_Run : public Player_Test, public ::testing::WithParamInterface<Variant> {
 protected:
  // A player that never lays itself out on a size event, as under a runtime
  // that sends none when the window opens: the size rule taken out of the
  // event loop.
  std::string Build_Without_Size_Events(Variant variant) {
    Player_Build build;
    build.variant = variant;
    return Build_Edited(build, {{"      Case #PB_Event_SizeWindow\r\n        If Fullscreen = #False\r\n"
                                 "          ReSize()\r\n        EndIf\r\n",
                                 "      Case #PB_Event_SizeWindow\r\n"}});
  }
};

TEST_P(Player_Run, ShowsTheAdvertisementThenTheGameAndLeavesNothingBehind) {
  const std::string program = Build(GetParam(), 2000);
  Running_Player& p = Run(program);
  const std::string own = p.Own_Folder();
  ASSERT_EQ(own, p.Own_Folder_Named(1)) << "a folder of its own in the temporary folder";
  const std::string ad = own + "Loading.swf", intro = own + Id() + ".htm", movie = own + Id() + ".swf";
  const std::string traced_ad = Traced(p, "Loading.swf"), traced_movie = Traced(p, Id() + ".swf");

  EXPECT_EQ(To_Ansi(tryout::Text_Of(p.Main_Window())), Ansi(L"Tivolda - 示例游戏"));
  EXPECT_TRUE(File_Exists(ad));
  EXPECT_TRUE(File_Exists(intro));
  EXPECT_EQ(File_Exists(own + "MagicSkin.dll"), GetParam() == Variant::Skin);
  EXPECT_EQ(File_Exists(own + "Ocean.smf"), GetParam() == Variant::Skin);
  EXPECT_TRUE(Files_In(temp).empty()) << "nothing beside its folder";
  ASSERT_TRUE(Within(10s, [&] { return !Loads_Of(p.Flash_Trace()).empty(); }));
  EXPECT_FALSE(File_Exists(movie)) << "the game is written only at the switch";

  ASSERT_TRUE(Within(15s, [&] { return Loads_Of(p.Flash_Trace()).size() >= 2; }));
  const std::vector<std::string> loads = Loads_Of(p.Flash_Trace());
  EXPECT_NE(loads[0].find("LoadMovie\t0\t" + traced_ad + "\t4"), std::string::npos) << loads[0];
  EXPECT_NE(loads[1].find("LoadMovie\t0\t" + traced_movie + "\t4"), std::string::npos) << loads[1];
  EXPECT_TRUE(File_Exists(movie));
  EXPECT_GE(Trace_Time(loads[1]) - Trace_Time(loads[0]), 2000) << "the wait counts from the advertisement's load";
  EXPECT_FALSE(p.Message_Now().window) << "no message for movies the control takes";

  p.Close_Window();
  Player_Message question = p.Wait_For_Message();
  EXPECT_EQ(question.title, L"询问");
  EXPECT_EQ(question.text, L"您确定要关闭游戏吗 ？");
  ASSERT_TRUE(p.Answer(question, IDNO));
  Sleep(500);
  EXPECT_FALSE(p.Has_Ended());
  p.Close_Window();
  ASSERT_TRUE(p.Answer(p.Wait_For_Message(), IDYES));
  EXPECT_EQ(p.Wait_For_Exit(), 0u);
  for (const std::string& file : {ad, intro, movie, own + "MagicSkin.dll", own + "Ocean.smf"})
    EXPECT_FALSE(File_Exists(file)) << file;
  EXPECT_FALSE(Folder_Exists(own)) << "its folder goes with its files";
}

// A control that keeps its movie's file open, as one that streams it does:
// the window goes, and the control with it, before the files are deleted.
TEST_P(Player_Run, LeavesNoTemporaryFileBehindThoughTheControlHoldsItsMovieOpen) {
  // Closed during the advertisement and after the switch to the game.
  for (const int wait_ms : {60000, 1000}) {
    SCOPED_TRACE("wait " + std::to_string(wait_ms));
    Running_Player& p = Run(Build(GetParam(), wait_ms), {{L"TIVOLDA_FLASH_HOLD_MOVIE", L"1"}});
    const std::string own = p.Own_Folder();
    const std::string ad = own + "Loading.swf", movie = own + Id() + ".swf";
    const std::size_t loads = wait_ms < 60000 ? 2 : 1;
    ASSERT_TRUE(Within(15s, [&] { return Loads_Of(p.Flash_Trace()).size() == loads; }));
    // The movie shown is held: nothing may write it meanwhile.
    const std::string held = loads == 2 ? movie : ad;
    const Unique_Handle writer(CreateFileW(From_Ansi(held).c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(writer) << held << " is not held open";
    p.Close_Window();
    ASSERT_TRUE(p.Answer(p.Wait_For_Message(), IDYES));
    EXPECT_EQ(p.Wait_For_Exit(), 0u);
    for (const std::string& file : {ad, own + Id() + ".htm", movie, own + "MagicSkin.dll", own + "Ocean.smf"})
      EXPECT_FALSE(File_Exists(file)) << file;
    EXPECT_FALSE(Folder_Exists(own));
    players.clear();
  }
}

TEST_P(Player_Run, ClosedDuringTheAdvertisementLeavesNoGameFile) {
  Running_Player& p = Run(Build(GetParam(), 60000));
  const std::string own = p.Own_Folder();
  ASSERT_TRUE(Within(10s, [&] { return !Loads_Of(p.Flash_Trace()).empty(); }));
  EXPECT_FALSE(File_Exists(own + Id() + ".swf"));
  p.Close_Window();
  ASSERT_TRUE(p.Answer(p.Wait_For_Message(), IDYES));
  EXPECT_EQ(p.Wait_For_Exit(), 0u);
  EXPECT_FALSE(File_Exists(own + Id() + ".swf"));
  EXPECT_FALSE(File_Exists(own + "Loading.swf"));
  EXPECT_EQ(Loads_Of(p.Flash_Trace()).size(), 1u);
}

TEST_P(Player_Run, LaysItsGadgetsOutOnTheFirstSizeEventAndAfterEveryResize) {
  Running_Player& p = Run(Build(GetParam(), 60000));
  const SIZE client = p.Client_Size();
  EXPECT_EQ(client.cx, 924);
  EXPECT_EQ(client.cy, 550);
  const RECT window = p.Window_Rect();
  const int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_LE(std::abs((window.left + window.right) / 2 - screen_w / 2), 1);
  EXPECT_LE(std::abs((window.top + window.bottom) / 2 - screen_h / 2), 1);

  const auto expect_layout = [&](int w, int h) {
    for (const auto& [gadget, place] : Layout_For(w, h)) {
      SCOPED_TRACE("gadget " + std::to_string(gadget));
      EXPECT_EQ(Place(p.Gadget_Rect(gadget)), place);
    }
    for (const auto& [gadget, place] : Panel_Views_For(h)) {
      SCOPED_TRACE("panel view " + std::to_string(gadget));
      EXPECT_EQ(Place(p.Gadget_Rect(gadget)).width, place.width);
      EXPECT_EQ(Place(p.Gadget_Rect(gadget)).height, place.height);
    }
  };
  ASSERT_TRUE(Within(5s, [&] { return Place(p.Gadget_Rect(Frame3D_Main)).height == 550 - 128; }));
  expect_layout(924, 550);

  // The user drags the window larger.
  RECT outer = p.Window_Rect();
  SetWindowPos(p.Main_Window(), nullptr, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top + 60,
               SWP_NOMOVE | SWP_NOZORDER);
  // The advertisement strip is the last gadget that the size rule places.
  ASSERT_TRUE(Within(5s, [&] { return Place(p.Gadget_Rect(Web_AD)) == (Rect_Of{1024 - 154, 0, 154, 610 - 2}); }));
  expect_layout(p.Client_Size().cx, p.Client_Size().cy);
}

TEST_P(Player_Run, LaysItsGadgetsOutBeforeAnySizeEvent) {
  Running_Player& p = Start_Player(Build_Without_Size_Events(GetParam()));
  ASSERT_TRUE(p.Main_Window());
  ASSERT_TRUE(Within(20s, [&] { return p.Gadget(Web_Game_List) != nullptr; })) << p.Describe_Windows();
  ASSERT_EQ(p.Client_Size().cx, 924);
  ASSERT_EQ(p.Client_Size().cy, 550);
  // The size rule's places for the window as it opens: the panel 336 high,
  // the frame 568 x 422, the advertisement strip at 770, 0.
  EXPECT_TRUE(Within(5s, [&] { return Place(p.Gadget_Rect(Web_AD)) == (Rect_Of{770, 0, 154, 548}); }))
      << Place(p.Gadget_Rect(Web_AD));
  for (const auto& [gadget, place] : Layout_For(924, 550)) {
    SCOPED_TRACE("gadget " + std::to_string(gadget));
    EXPECT_EQ(Place(p.Gadget_Rect(gadget)), place);
  }
  for (const auto& [gadget, place] : Panel_Views_For(550)) {
    SCOPED_TRACE("panel view " + std::to_string(gadget));
    EXPECT_EQ(Place(p.Gadget_Rect(gadget)).height, place.height);
  }
}

TEST_P(Player_Run, ShowsThePortalPagesItWasBuiltWith) {
  Running_Player& p = Run(Build(GetParam(), 60000));
  SCOPED_TRACE(p.Describe_Windows());
  EXPECT_EQ(To_Ansi(tryout::Text_Of(p.Gadget(Web_Discuss))),
            "http://portal.example/discuss.asp?FlashID=" + Id());
  EXPECT_EQ(To_Ansi(tryout::Text_Of(p.Gadget(Web_Game_HowTo))), p.Own_Folder() + Id() + ".htm");
  EXPECT_FALSE(p.Gadget_Visible(WebGadget_New));
  EXPECT_FALSE(p.Gadget_Visible(WebGadget_Hot));
  // The hand over the logo, the three big buttons and the panel, by their
  // classes: the small buttons share the buttons' class.
  ASSERT_TRUE(p.Attach_Probe(Windows_Path(TIVOLDA_PLAYER_PROBE)));
  for (int gadget : {Image_Logo, Button_Begin, Button_New, Button_Hot, Panel_Left, Button_Up, Button_Reload})
    EXPECT_TRUE(p.Has_Hand_Cursor(gadget)) << "gadget " << gadget;
  EXPECT_FALSE(p.Has_Hand_Cursor(Web_Discuss));
}

TEST_P(Player_Run, NavigationButtonsChooseTheMiddleColumn) {
  Running_Player& p = Run(Build(GetParam(), 60000));
  struct Case {
    int button;
    bool frame, newest, hottest;
  };
  for (const Case& c : {Case{Button_New, false, true, false}, Case{Button_Hot, false, false, true},
                        Case{Button_Begin, true, false, false}}) {
    SCOPED_TRACE("button " + std::to_string(c.button));
    p.Click_Gadget(c.button);
    EXPECT_TRUE(Within(5s, [&] {
      return p.Gadget_Visible(Frame3D_Main) == c.frame && p.Gadget_Visible(WebGadget_New) == c.newest &&
             p.Gadget_Visible(WebGadget_Hot) == c.hottest;
    }));
  }
}

TEST_P(Player_Run, VolumeButtonsSendTheirApplicationCommands) {
  Running_Player& p = Run(Build(GetParam(), 60000));
  ASSERT_TRUE(p.Attach_Probe(Windows_Path(TIVOLDA_PLAYER_PROBE)));
  for (int button : {Button_Up, Button_Down, Button_NoSound}) p.Click_Gadget(button);
  ASSERT_TRUE(Within(5s, [&] { return p.App_Commands().size() >= 3; }));
  const std::vector<std::string> sent = p.App_Commands();
  EXPECT_EQ(sent[0], "top 197266 655360");
  EXPECT_EQ(sent[1], "top 197266 589824");
  EXPECT_EQ(sent[2], "top 2100912 524288");
}

TEST_P(Player_Run, FullScreenShowsTheMovieAloneAndEscapeBringsBackTheViewThatWasShown) {
  Running_Player& p = Run(Build(GetParam(), 60000));
  // The middle column's view before full screen, by the button that chose it.
  struct Case {
    int button, view;
  };
  for (const Case& c : {Case{Button_New, WebGadget_New}, Case{Button_Hot, WebGadget_Hot},
                        Case{Button_Begin, Frame3D_Main}}) {
    SCOPED_TRACE("view " + std::to_string(c.view));
    p.Click_Gadget(c.button);
    ASSERT_TRUE(Within(5s, [&] { return p.Gadget_Visible(c.view); }));
    p.Click_Gadget(Button_FullScreen);
    Player_Message hint = p.Wait_For_Message();
    EXPECT_EQ(hint.title, L"提示");
    EXPECT_EQ(hint.text, L"如果退出全屏显示模式，请按 ESC 键 ！");
    ASSERT_TRUE(p.Answer(hint, IDOK));
    ASSERT_TRUE(Within(5s, [&] { return IsZoomed(p.Main_Window()) != FALSE; }));
    ASSERT_TRUE(Within(5s, [&] { return !p.Gadget_Visible(Button_Reload); }));
    // Nothing but the movie: the side gadgets and both portal views are hidden.
    for (int other = WebGadget_New; other <= Button_Reload; ++other) EXPECT_FALSE(p.Gadget_Visible(other)) << other;
    const SIZE full = p.Client_Size();
    EXPECT_EQ(Place(p.Gadget_Rect(Frame3D_Main)), (Rect_Of{0, 0, full.cx, full.cy}));
    EXPECT_TRUE(p.Gadget_Visible(Frame3D_Main));

    p.Press_Key(VK_ESCAPE);
    ASSERT_TRUE(Within(5s, [&] { return !IsZoomed(p.Main_Window()) && p.Gadget_Visible(Button_Reload); }));
    for (int side = Image_Logo; side <= Button_Reload; ++side) EXPECT_TRUE(p.Gadget_Visible(side)) << side;
    EXPECT_TRUE(Within(5s, [&] { return Place(p.Gadget_Rect(Frame3D_Main)) == Layout_For(924, 550)[1].second; }));
    // The middle column shows the one view it showed before.
    for (int view : {Frame3D_Main, WebGadget_New, WebGadget_Hot}) EXPECT_EQ(p.Gadget_Visible(view), view == c.view) << view;
  }
}

TEST_P(Player_Run, ReloadRestartsTheMovieAsItsVariantDoes) {
  Running_Player& p = Run(Build(GetParam(), 1000));
  const std::string ad = Traced(p, "Loading.swf"), movie = Traced(p, Id() + ".swf");
  ASSERT_TRUE(Within(10s, [&] { return Loads_Of(p.Flash_Trace()).size() >= 2; }));
  p.Click_Gadget(Button_Reload);
  const std::size_t expected = GetParam() == Variant::Skin ? 4 : 3;
  ASSERT_TRUE(Within(10s, [&] { return Loads_Of(p.Flash_Trace()).size() >= expected; }));
  Sleep(700);
  const std::vector<std::string> loads = Loads_Of(p.Flash_Trace());
  ASSERT_EQ(loads.size(), expected);
  if (GetParam() == Variant::Skin) {
    EXPECT_NE(loads[2].find("LoadMovie\t0\t" + ad), std::string::npos) << loads[2];
    EXPECT_NE(loads[3].find("LoadMovie\t0\t" + movie), std::string::npos) << loads[3];
    EXPECT_GE(Trace_Time(loads[3]) - Trace_Time(loads[2]), 500);
  } else {
    EXPECT_NE(loads[2].find("LoadMovie\t1\t" + movie), std::string::npos) << loads[2];
  }
}


TEST_P(Player_Run, EscapeInNormalModeRestoresTheWindowWithEverythingShown) {
  Running_Player& p = Run(Build(GetParam(), 60000));
  ShowWindow(p.Main_Window(), SW_MAXIMIZE);  // the user maximises it
  ASSERT_TRUE(Within(5s, [&] { return IsZoomed(p.Main_Window()) != FALSE; }));
  p.Press_Key(VK_ESCAPE);
  ASSERT_TRUE(Within(5s, [&] { return !IsZoomed(p.Main_Window()); }));
  ASSERT_TRUE(Within(5s, [&] { return IsWindowVisible(p.Main_Window()) != FALSE; }));
  for (int side = Image_Logo; side <= Button_Reload; ++side) EXPECT_TRUE(p.Gadget_Visible(side)) << side;
  EXPECT_TRUE(p.Gadget_Visible(Frame3D_Main));
  EXPECT_TRUE(Within(5s, [&] { return Place(p.Gadget_Rect(Web_AD)) == Rect_Of{770, 0, 154, 548}; }));
  EXPECT_FALSE(p.Message_Now().window);
}

TEST_P(Player_Run, ReloadDuringTheAdvertisementRestartsItAndTheSwitchStillComes) {
  Running_Player& p = Run(Build(GetParam(), 3000));
  const std::string ad = Traced(p, "Loading.swf"), movie = Traced(p, Id() + ".swf");
  ASSERT_TRUE(Within(10s, [&] { return Loads_Of(p.Flash_Trace()).size() == 1; }));
  p.Click_Gadget(Button_Reload);
  const std::size_t reloads = GetParam() == Variant::Skin ? 2 : 1;
  ASSERT_TRUE(Within(5s, [&] { return Loads_Of(p.Flash_Trace()).size() == 1 + reloads; }));
  ASSERT_TRUE(Within(10s, [&] { return Loads_Of(p.Flash_Trace()).size() == 2 + reloads; }));
  const std::vector<std::string> loads = Loads_Of(p.Flash_Trace());
  if (GetParam() == Variant::Skin) {
    // The advertisement, half a second, then what Movie$ holds: still the advertisement.
    EXPECT_NE(loads[1].find("LoadMovie\t0\t" + ad), std::string::npos) << loads[1];
    EXPECT_NE(loads[2].find("LoadMovie\t0\t" + ad), std::string::npos) << loads[2];
    EXPECT_GE(Trace_Time(loads[2]) - Trace_Time(loads[1]), 500);
  } else {
    EXPECT_NE(loads[1].find("LoadMovie\t1\t" + ad), std::string::npos) << loads[1];
  }
  // The switch keeps its first time, counted from the first load.
  EXPECT_NE(loads.back().find("LoadMovie\t0\t" + movie), std::string::npos) << loads.back();
  EXPECT_GE(Trace_Time(loads.back()) - Trace_Time(loads[0]), 3000);
  EXPECT_LT(Trace_Time(loads.back()) - Trace_Time(loads[0]), 3000 + 1500);
}

INSTANTIATE_TEST_SUITE_P(BothVariants, Player_Run, ::testing::Values(Variant::Plain, Variant::Skin), Variant_Name);

class Skin_Player_Run : public Player_Run {};

TEST_F(Skin_Player_Run, CallsTheSkinLibraryInItsOrder) {
  Running_Player& p = Run(Build(Variant::Skin, 60000));
  const std::string own = p.Own_Folder();
  ASSERT_TRUE(Within(10s, [&] { return Contains(p.Skin_Trace(), "SetWindowSkin"); }))
      << ::testing::PrintToString(p.Skin_Trace());
  p.Close_Window();
  ASSERT_TRUE(p.Answer(p.Wait_For_Message(), IDYES));
  EXPECT_EQ(p.Wait_For_Exit(), 0u);
  std::vector<std::string> calls;
  for (const std::string& line : p.Skin_Trace()) {
    for (const char* name : {"InitSkinMagicLib", "LoadSkinFile", "SetWindowSkin", "ExitSkinMagicLib"})
      if (line.find(std::string("\t") + name) != std::string::npos) calls.push_back(name);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"InitSkinMagicLib", "LoadSkinFile", "SetWindowSkin", "ExitSkinMagicLib"}));
  EXPECT_TRUE(Contains(p.Skin_Trace(), "MainFrame"));
  EXPECT_TRUE(Contains(p.Skin_Trace(), "\tLoadSkinFile\t" + own + "Ocean.smf\t=1"));
}

}  // namespace
}  // namespace tivolda::testing
