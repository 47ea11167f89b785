// Browsing a game on the single build page.
#include "entries_fixture.hpp"

namespace tivolda::testing {
namespace {

using Browse_Game = Entries_Test;

TEST_F(Browse_Game, FillsPathTitleAndWholeIntroductionAndEnablesTheBuild) {
  const std::wstring snooker = game(L"snooker.swf", kSnookerIntro);
  Start();
  EXPECT_FALSE(Enabled(kSingleBuildButton));
  dialogs.files.push_back(snooker);
  Click(kBrowseButton);
  ASSERT_EQ(dialogs.file_requests.size(), 1u);
  EXPECT_EQ(dialogs.file_requests[0].title, L"选择Flash文件");
  EXPECT_EQ(dialogs.file_requests[0].file_name, L"*.swf");
  EXPECT_EQ(dialogs.file_requests[0].filter, L"Flash文件(*.swf)|*.swf");
  EXPECT_EQ(Text(kGameFileEdit), snooker);
  EXPECT_EQ(Text(kTitleEdit), L"斯诺克台球");
  EXPECT_EQ(Text(kIntroEdit), From_Ansi(kSnookerIntro));
  EXPECT_TRUE(Enabled(kSingleBuildButton));
}

TEST_F(Browse_Game, WithoutIntroductionTheBaseNameAndAnEmptyIntroduction) {
  const std::wstring snooker = game(L"snooker.swf", kSnookerIntro);
  const std::wstring plain = game(L"a.b.swf");
  Start();
  dialogs.files = {snooker, plain};
  Click(kBrowseButton);
  Click(kBrowseButton);
  EXPECT_EQ(Text(kGameFileEdit), plain);
  EXPECT_EQ(Text(kTitleEdit), L"a.b");
  EXPECT_EQ(Text(kIntroEdit), L"");
}

TEST_F(Browse_Game, CancelChangesNothing) {
  Start();
  Type(kTitleEdit, L"typed");
  Click(kBrowseButton);
  EXPECT_EQ(Text(kTitleEdit), L"typed");
  EXPECT_EQ(Text(kGameFileEdit), L"");
  EXPECT_FALSE(Enabled(kSingleBuildButton));
}

}  // namespace
}  // namespace tivolda::testing
