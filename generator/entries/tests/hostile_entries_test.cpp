// Game entries given what a careless or hostile user gives: huge
// introduction files, names without an ANSI form, a drive's root, a folder
// of thousands of games.
#include "entries_fixture.hpp"

#include <algorithm>

namespace tivolda::testing {
namespace {

class Hostile_Entries : public Entries_Test {
 protected:
  // Whether the window shows the hourglass over the task list.
  bool Hourglass_Over_List() {
    const LRESULT handled = SendMessageW(main->Window(), WM_SETCURSOR,
                                         reinterpret_cast<WPARAM>(Control(kTaskList)),
                                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return handled != FALSE && GetCursor() == LoadCursorW(nullptr, IDC_WAIT);
  }
};

bool Contains(const std::wstring& text, const std::wstring& piece) { return text.find(piece) != std::wstring::npos; }

// What the task list saw while rows went in and out: whether the window
// showed the hourglass over it at the first row added and the first deleted.
struct Bulk_Watch {
  HWND window = nullptr;
  bool hourglass_while_adding = false;
  bool hourglass_while_deleting = false;
  bool added = false;
  bool deleted = false;
};

bool Hourglass_Shown(HWND window, HWND list) {
  const LRESULT handled =
      SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(list), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  return handled != FALSE && GetCursor() == LoadCursorW(nullptr, IDC_WAIT);
}

LRESULT CALLBACK Watch_List(HWND list, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR data) {
  auto& watch = *reinterpret_cast<Bulk_Watch*>(data);
  if (message == LVM_INSERTITEMW && !watch.added) {
    watch.added = true;
    watch.hourglass_while_adding = Hourglass_Shown(watch.window, list);
  }
  if (message == LVM_DELETEITEM && !watch.deleted) {
    watch.deleted = true;
    watch.hourglass_while_deleting = Hourglass_Shown(watch.window, list);
  }
  return DefSubclassProc(list, message, wparam, lparam);
}

TEST_F(Hostile_Entries, AnIntroductionTooLargeToShowGivesAMessageAndAnEmptyFieldButTheTitleStill) {
  // 50 MB on one line after the title line.
  std::string huge(kSnookerIntro);
  huge.append(50u * 1024 * 1024, 'x');
  const std::wstring big = game(L"big.swf", huge.c_str());
  // 256 KB of lines of 80 characters, the last one of 16 KB.
  const std::wstring limit = game(L"limit.swf");
  std::string at_limit(kSnookerIntro);
  const std::size_t lines_end = 256u * 1024 - 16u * 1024;
  while (at_limit.size() + 2 * 82 <= lines_end) at_limit += std::string(80, 'y') + "\r\n";
  at_limit += std::string(lines_end - at_limit.size() - 2, 'z') + "\r\n";
  at_limit += std::string(16u * 1024, 'w');
  Write_File(games + L"\\limit.htm", at_limit);
  // Small, but with a line one byte too long.
  const std::wstring long_line = game(L"long line.swf");
  Write_File(games + L"\\long line.htm", std::string(kSnookerIntro) + std::string(16u * 1024 + 1, 'v'));
  Start();
  Type(kIntroEdit, L"an earlier game's introduction");
  dialogs.files = {big, limit, long_line};

  Click(kBrowseButton);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  const std::wstring message = dialogs.messages[0].text;
  EXPECT_TRUE(Contains(message, games + L"\\big.htm")) << To_Ansi(message);
  EXPECT_TRUE(Contains(message, std::to_wstring(huge.size()))) << To_Ansi(message);
  EXPECT_EQ(Text(kIntroEdit), L"");
  EXPECT_EQ(Text(kTitleEdit), L"斯诺克台球");
  EXPECT_EQ(Text(kGameFileEdit), big);
  EXPECT_TRUE(Enabled(kSingleBuildButton));

  // One at the limits is shown whole, without a message.
  Click(kBrowseButton);
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(Text(kIntroEdit), From_Ansi(at_limit));

  Click(kBrowseButton);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_TRUE(Contains(dialogs.messages[1].text, games + L"\\long line.htm"));
  EXPECT_EQ(Text(kIntroEdit), L"");
  EXPECT_EQ(Text(kTitleEdit), L"斯诺克台球");

  // The batch never shows the file: a row takes the title of any size.
  add_file(big);
  EXPECT_EQ(list().Title(0), L"斯诺克台球");
}

TEST_F(Hostile_Entries, NamesWithoutAnAnsiFormAreRefusedNamingThem) {
  const std::wstring folder = run_folder / L"mixed";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring emoji = game(L"😀.swf", nullptr, folder);
  const std::wstring korean = game(L"한국.swf", nullptr, folder);
  game(L"游戏.swf", nullptr, folder);
  Start();

  dialogs.files = {emoji};
  Click(kAddFileButton);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(Contains(dialogs.messages[0].text, emoji));
  EXPECT_EQ(list().Count(), 0);

  dialogs.files = {korean};
  Click(kBrowseButton);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_TRUE(Contains(dialogs.messages[1].text, korean));
  EXPECT_EQ(Text(kGameFileEdit), L"");
  EXPECT_FALSE(Enabled(kSingleBuildButton));

  dialogs.folders.push_back(folder);
  Click(kAddFolderButton);
  ASSERT_EQ(list().Count(), 1);
  EXPECT_EQ(list().File_Name(0), L"游戏.swf");
  ASSERT_EQ(dialogs.messages.size(), 3u);
  EXPECT_TRUE(Contains(dialogs.messages[2].text, L"😀.swf"));
  EXPECT_TRUE(Contains(dialogs.messages[2].text, L"한국.swf"));
}

TEST_F(Hostile_Entries, AFolderGivenWithItsSeparatorAsADrivesRootIsKeepsOneSeparator) {
  game(L"root game.swf");
  Start();
  dialogs.folders.push_back(games + L"\\");
  Click(kAddFolderButton);
  ASSERT_EQ(list().Count(), 1);
  EXPECT_EQ(list().Folder(0), games + L"\\");
  EXPECT_EQ(list().File_Name(0), L"root game.swf");
}

// How long it takes is the benchmark's (task_list_bench); here: every row
// right, and the hourglass while they change.
TEST_F(Hostile_Entries, TwoThousandGamesAreAddedAndTheTickedOnesDeletedWithTheirRowsRight) {
  constexpr int kGames = 2000;
  const std::wstring folder = run_folder / L"many";
  CreateDirectoryW(folder.c_str(), nullptr);
  for (int i = 0; i < kGames; ++i) Write_File(folder + L"\\game " + std::to_wstring(10000 + i) + L".swf", "FWS");
  Start();
  const LONG style = GetWindowLongW(Control(kTaskList), GWL_STYLE);
  Bulk_Watch watch;
  watch.window = main->Window();
  SetWindowSubclass(Control(kTaskList), Watch_List, 7, reinterpret_cast<DWORD_PTR>(&watch));
  dialogs.folders.push_back(folder);
  Click(kAddFolderButton);
  ASSERT_EQ(list().Count(), kGames);
  std::vector<std::wstring> names;
  for (int row = 0; row < kGames; ++row) {
    EXPECT_EQ(list().Number(row), std::to_wstring(row + 1));
    names.push_back(list().File_Name(row));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names.front(), L"game 10000.swf");
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
  EXPECT_FALSE(Hourglass_Over_List());

  // Every other row ticked: the others stay, in their order, with their numbers.
  for (int row = 0; row < kGames; row += 2) list().Set_Ticked(row, true);
  Click(kDeleteTickedButton);
  ASSERT_EQ(list().Count(), kGames / 2);
  for (int row = 0; row < kGames / 2; ++row) {
    EXPECT_EQ(list().Number(row), std::to_wstring(2 * row + 2));
    EXPECT_FALSE(list().Ticked(row));
  }
  EXPECT_FALSE(Hourglass_Over_List());
  EXPECT_EQ(GetWindowLongW(Control(kTaskList), GWL_STYLE) & WS_VISIBLE, style & WS_VISIBLE)
      << "redrawn again as before";
  EXPECT_TRUE(watch.hourglass_while_adding);
  EXPECT_TRUE(watch.hourglass_while_deleting);
  RemoveWindowSubclass(Control(kTaskList), Watch_List, 7);
}

}  // namespace
}  // namespace tivolda::testing
