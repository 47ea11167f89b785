// Browsing a game on the single build page.
#include "entries_fixture.hpp"

namespace tivolda::testing {
namespace {

using Browse_Game = Entries_Test;

TEST_F(Browse_Game, FillsPathTitleAndWholeIntroductionAndEnablesTheBuild) {
  const std::wstring snooker = game(L"snooker.swf", kSnookerIntro);
  Start();
  EXPECT_FALSE(Enabled(L"单个生成按钮"));
  dialogs.files.push_back(snooker);
  Click(L"浏览按钮");
  ASSERT_EQ(dialogs.file_requests.size(), 1u);
  EXPECT_EQ(dialogs.file_requests[0].title, L"选择Flash文件");
  EXPECT_EQ(dialogs.file_requests[0].file_name, L"*.swf");
  EXPECT_EQ(dialogs.file_requests[0].filter, L"Flash文件(*.swf)|*.swf");
  EXPECT_EQ(Text(L"Flash文件编辑框"), snooker);
  EXPECT_EQ(Text(L"生成标题编辑框"), L"斯诺克台球");
  EXPECT_EQ(Text(L"游戏介绍编辑框"), From_Ansi(kSnookerIntro));
  EXPECT_TRUE(Enabled(L"单个生成按钮"));
}

TEST_F(Browse_Game, WithoutIntroductionTheBaseNameAndAnEmptyIntroduction) {
  const std::wstring snooker = game(L"snooker.swf", kSnookerIntro);
  const std::wstring plain = game(L"a.b.swf");
  Start();
  dialogs.files = {snooker, plain};
  Click(L"浏览按钮");
  Click(L"浏览按钮");
  EXPECT_EQ(Text(L"Flash文件编辑框"), plain);
  EXPECT_EQ(Text(L"生成标题编辑框"), L"a.b");
  EXPECT_EQ(Text(L"游戏介绍编辑框"), L"");
}

TEST_F(Browse_Game, CancelChangesNothing) {
  Start();
  Type(L"生成标题编辑框", L"typed");
  Click(L"浏览按钮");
  EXPECT_EQ(Text(L"生成标题编辑框"), L"typed");
  EXPECT_EQ(Text(L"Flash文件编辑框"), L"");
  EXPECT_FALSE(Enabled(L"单个生成按钮"));
}

}  // namespace
}  // namespace tivolda::testing
