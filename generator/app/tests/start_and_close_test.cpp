// Start-up, the banner and links, and closing.
#include "ansi_text.hpp"
#include "main_window_fixture.hpp"

#include <commctrl.h>

namespace tivolda::testing {
namespace {

using Start_And_Close = Main_Window_Test;

TEST_F(Start_And_Close, FocusIsOnTheBrowseButtonAfterStartUp) {
  Start();
  EXPECT_EQ(GetFocus(), Control(kBrowseButton));
}

TEST_F(Start_And_Close, StartUpReportsNothingWithoutSkinLibraryOrSettingsFile) {
  Start();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(main->Context().settings_file, run_folder.Path() + L"\\Config.cfg");
  EXPECT_FALSE(File_Exists(run_folder / L"Config.cfg"));
}

TEST_F(Start_And_Close, BannerClickOpensThePortalHomeAndLinksOpenTheirTargets) {
  Start();
  HWND banner = Control(kBannerBox);
  SendMessageW(banner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(banner, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  main->Show_Page(3);
  for (const Form_Name link : {kHomePageLink, kEmailLink}) {
    HWND control = Control(link);
    SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), STN_CLICKED),
                 reinterpret_cast<LPARAM>(control));
  }
  ASSERT_EQ(dialogs.opened.size(), 3u);
  EXPECT_EQ(dialogs.opened[0], L"http://www.tivolda.com/");
  EXPECT_EQ(dialogs.opened[1], Text(kHomePageLink));
  EXPECT_EQ(dialogs.opened[2], L"mailto:" + Text(kEmailLink));
}

TEST_F(Start_And_Close, ClosingSavesNothingAndClearsTheTemporaryIntroductionFiles) {
  Start();
  const std::wstring intro = run_folder / L"intro_1.htm";
  Write_File(intro, "x");
  main->Context().temp_intro_files.Remember(To_Ansi(intro));
  Type(kNewGameUrlEdit, L"http://changed/");
  Close();
  EXPECT_EQ(main->Window(), nullptr);
  EXPECT_FALSE(File_Exists(intro));
  EXPECT_FALSE(File_Exists(run_folder / L"Config.cfg"));
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Start_And_Close, TabSelectionShowsOnePageAtATime) {
  Start();
  HWND tab = Control(kTabControl);
  SendMessageW(tab, TCM_SETCURSEL, 2, 0);
  NMHDR change{tab, static_cast<UINT_PTR>(GetDlgCtrlID(tab)), TCN_SELCHANGE};
  SendMessageW(GetParent(tab), WM_NOTIFY, change.idFrom, reinterpret_cast<LPARAM>(&change));
  EXPECT_TRUE(IsWindowVisible(Control(kSaveSettingsButton)));
  EXPECT_FALSE(IsWindowVisible(Control(kBrowseButton)));
  EXPECT_FALSE(IsWindowVisible(Control(kInstructionsLabel)));
}

}  // namespace
}  // namespace tivolda::testing

namespace tivolda::testing {
namespace {

// The program folder of this test, where the skin library stand-in is built.
std::wstring test_program_folder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.find_last_of(L'\\'));
}

TEST_F(Start_And_Close, InterfaceSkinIsAttachedFromTheRunFolderByFullPath) {
  ASSERT_TRUE(CopyFileW((test_program_folder() + L"\\SkinH_EL.dll").c_str(), (run_folder / L"SkinH_EL.dll").c_str(),
                        FALSE));
  CreateDirectoryW((run_folder / L"Res").c_str(), nullptr);
  Start();
  const std::string skin_file = To_Ansi(run_folder / L"Res\\itunes.she");
  EXPECT_EQ(Read_File(run_folder / L"Res\\itunes.she.called"), skin_file + "||");
  EXPECT_EQ(GetFocus(), Control(kBrowseButton));
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace tivolda::testing
