// The generator's real main window, started on a run folder that holds our
// interface skin library and its skin file, is drawn in the skin.
#include <gtest/gtest.h>

#include "main_window_fixture.hpp"
#include "skin_test_support.hpp"

namespace tivolda::testing {
namespace {

using namespace tivolda::skins::testing;

using Skinned_Generator = Main_Window_Test;

TEST_F(Skinned_Generator, TheMainWindowIsDrawnInTheInterfaceSkin) {
  Prepare_Interface_Run_Folder(run_folder.Path());
  Start();
  HWND window = main->Window();
  ASSERT_TRUE(window);
  SetWindowTextW(window, L"T");  // a short title leaves the caption's middle bare
  // On top for the look, as other programs share the display.
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Pump_For(200);
  EXPECT_TRUE(Is_Caption_Of(Screen_Colour(window, Caption_Point(window)), kSilverCaption, kSilverInactive));
  EXPECT_EQ(Screen_Colour(window, Frame_Point(window)), kSilverFrame);
  SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_NE(GetPropW(window, kEntryProperty), nullptr);
  Close();
}

}  // namespace
}  // namespace tivolda::testing
