// The task list on the batch build page, with real files and the real list view.
#include "entries_fixture.hpp"

namespace tivolda::testing {
namespace {

using Task_List_Test = Entries_Test;

TEST_F(Task_List_Test, FiveLeftAlignedColumnsAndTickBoxes) {
  Start();
  HWND view = Control(kTaskList);
  EXPECT_TRUE(SendMessageW(view, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES);
  EXPECT_EQ(GetWindowLongW(view, GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
  const std::pair<const wchar_t*, int> columns[] = {
      {L"序号", 50}, {L"Flash 文件", 160}, {L"标题", 180}, {L"路径", 300}, {L"状态", 80}};
  HWND header = reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0));
  EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 5);
  for (int i = 0; i < 5; ++i) {
    wchar_t text[64] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_IMAGE;
    column.pszText = text;
    column.cchTextMax = 64;
    ASSERT_TRUE(SendMessageW(view, LVM_GETCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column)));
    EXPECT_EQ(std::wstring(text), columns[i].first);
    EXPECT_EQ(column.cx, columns[i].second);
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
    EXPECT_FALSE(column.fmt & LVCFMT_IMAGE);
  }
  EXPECT_EQ(list().Count(), 0);
  EXPECT_FALSE(Enabled(kBatchBuildButton));
}

TEST_F(Task_List_Test, AddingAGameGivesItsRow) {
  const std::wstring snooker = game(L"snooker.swf", kSnookerIntro);
  Start();
  add_file(snooker);
  ASSERT_EQ(dialogs.file_requests.size(), 1u);
  EXPECT_EQ(dialogs.file_requests[0].title, L"选择Flash文件");
  EXPECT_EQ(dialogs.file_requests[0].file_name, L"*.swf");
  EXPECT_EQ(dialogs.file_requests[0].filter, L"Flash文件(*.swf)|*.swf");
  ASSERT_EQ(list().Count(), 1);
  EXPECT_FALSE(list().Ticked(0));
  EXPECT_EQ(list().Number(0), L"1");
  EXPECT_EQ(list().File_Name(0), L"snooker.swf");
  EXPECT_EQ(list().Title(0), L"斯诺克台球");
  EXPECT_EQ(list().Folder(0), games + L"\\");
  EXPECT_EQ(list().Status(0), L"就绪");
  EXPECT_EQ(list().Selected(), -1);
  EXPECT_TRUE(Enabled(kBatchBuildButton));

  // A cancelled dialog changes nothing.
  Click(kAddFileButton);
  EXPECT_EQ(list().Count(), 1);
}

TEST_F(Task_List_Test, TitleComesFromTheIntroductionOrTheBaseName) {
  struct Case {
    const wchar_t* file;
    const char* intro;  // nullptr: no introduction file
    const wchar_t* title;
  };
  const Case cases[] = {
      {L"snooker.swf", nullptr, L"snooker"},
      {L"closefirst.swf", "\xA1\xBF\xB1\xEA\xCC\xE2\xA1\xBE\r\n", L"closefirst"},  // 】标题【
      {L"empty.swf", "\xA1\xBE\xA1\xBF\r\n", L"empty"},                            // 【】
      {L"a.b.swf", nullptr, L"a.b"},
      {L"lf.swf", "\xA1\xBE" "LF" "\xA1\xBF\n\xA1\xBE" "no" "\xA1\xBF", L"LF"},
      {L"noline.swf", "x\xA1\xBE" "only" "\xA1\xBF", L"only"},
      {L"secondline.swf", "nothing\r\n\xA1\xBE" "later" "\xA1\xBF", L"secondline"},
      // 啊 (B0 A1) then 警 (BE AF): their bytes A1 BE are no "【".
      {L"neighbours.swf", "\xB0\xA1\xBE\xAF\xA1\xBE\xD5\xE6\xA1\xBF", L"真"},
      {L"zeroes.swf", "", L"zeroes"},
  };
  for (const Case& c : cases) game(c.file, c.intro);
  Start();
  for (const Case& c : cases) add_file(games + L"\\" + c.file);
  ASSERT_EQ(list().Count(), static_cast<int>(std::size(cases)));
  for (int row = 0; row < list().Count(); ++row) {
    SCOPED_TRACE(To_Ansi(cases[row].file));
    EXPECT_EQ(list().File_Name(row), cases[row].file);
    EXPECT_EQ(list().Title(row), cases[row].title);
  }
}

TEST_F(Task_List_Test, SameFileTwiceGivesTwoRows) {
  const std::wstring snooker = game(L"snooker.swf", kSnookerIntro);
  Start();
  add_file(snooker);
  add_file(snooker);
  EXPECT_EQ(numbers(), (std::vector<std::wstring>{L"1", L"2"}));
}

TEST_F(Task_List_Test, DeletingKeepsNumbersAndTheNextRowTakesCountPlusOne) {
  Start();
  for (const wchar_t* name : {L"one.swf", L"two.swf", L"three.swf"}) add_file(game(name));
  Click(kDeleteTickedButton);  // nothing ticked: nothing changes
  EXPECT_EQ(numbers(), (std::vector<std::wstring>{L"1", L"2", L"3"}));
  list().Set_Ticked(1, true);
  Click(kDeleteTickedButton);
  EXPECT_EQ(numbers(), (std::vector<std::wstring>{L"1", L"3"}));
  EXPECT_EQ(list().File_Name(1), L"three.swf");
  add_file(game(L"four.swf"));
  EXPECT_EQ(numbers(), (std::vector<std::wstring>{L"1", L"3", L"3"}));
  EXPECT_TRUE(Enabled(kBatchBuildButton));

  // Neighbouring ticked rows go in one press.
  list().Set_Ticked(0, true);
  list().Set_Ticked(1, true);
  Click(kDeleteTickedButton);
  ASSERT_EQ(list().Count(), 1);
  EXPECT_EQ(list().File_Name(0), L"four.swf");
  EXPECT_TRUE(Enabled(kBatchBuildButton));
  Click(kTickAllButton);
  Click(kDeleteTickedButton);
  EXPECT_EQ(list().Count(), 0);
  EXPECT_FALSE(Enabled(kBatchBuildButton));
}

TEST_F(Task_List_Test, FolderAddsItsSwfFilesOnly) {
  const std::wstring folder = run_folder / L"folder";
  CreateDirectoryW(folder.c_str(), nullptr);
  CreateDirectoryW((folder + L"\\sub").c_str(), nullptr);
  CreateDirectoryW((folder + L"\\dir.swf").c_str(), nullptr);
  game(L"a.swf", kSnookerIntro, folder);
  game(L"C.SWF", nullptr, folder);
  game(L"b.swf", nullptr, folder + L"\\sub");
  Write_File(folder + L"\\notes.txt", "x");
  Start();
  dialogs.folders.push_back(folder);
  Click(kAddFolderButton);
  ASSERT_EQ(dialogs.folder_titles.size(), 1u);
  EXPECT_EQ(dialogs.folder_titles[0], L"请选择要添加到任务列表中的目录");
  std::vector<std::wstring> files;
  for (int row = 0; row < list().Count(); ++row) {
    files.push_back(list().File_Name(row));
    EXPECT_EQ(list().Folder(row), folder + L"\\");
    EXPECT_EQ(list().Number(row), std::to_wstring(row + 1));
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::wstring>{L"C.SWF", L"a.swf"}));
  EXPECT_TRUE(Enabled(kBatchBuildButton));
}

TEST_F(Task_List_Test, EmptyFolderAddsNothingButEnablesTheBatchButtonAndCancelChangesNothing) {
  const std::wstring empty = run_folder / L"empty";
  CreateDirectoryW(empty.c_str(), nullptr);
  Start();
  Click(kAddFolderButton);  // cancelled
  EXPECT_FALSE(Enabled(kBatchBuildButton));
  dialogs.folders.push_back(empty);
  Click(kAddFolderButton);
  EXPECT_EQ(list().Count(), 0);
  EXPECT_TRUE(Enabled(kBatchBuildButton));
}

TEST_F(Task_List_Test, InvertAndTickAllChangeTicksOnly) {
  Start();
  Click(kTickAllButton);  // empty list: nothing happens
  for (const wchar_t* name : {L"one.swf", L"two.swf", L"three.swf"}) add_file(game(name));
  list().Select(1);
  list().Set_Ticked(0, true);
  list().Set_Ticked(2, true);
  Click(kInvertTicksButton);
  EXPECT_EQ(ticks(), (std::vector<bool>{false, true, false}));
  Click(kTickAllButton);
  EXPECT_EQ(ticks(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(list().Selected(), 1);
  EXPECT_EQ(list().Title(2), L"three");
  EXPECT_EQ(list().Status(2), L"就绪");
}

TEST_F(Task_List_Test, InterfaceForTheBatchBuild) {
  Start();
  add_file(game(L"one.swf"));
  add_file(game(L"two.swf"));
  list().Set_Status(1, kStatusCompiling);
  list().Select(1);
  EXPECT_EQ(list().Status(1), L"正在编译");
  EXPECT_EQ(list().Selected(), 1);
  list().Set_Status(1, kStatusDone);
  EXPECT_EQ(list().Status(1), L"完成");
  EXPECT_EQ(Task_List_Of(main->Context()).Folder(0) + list().File_Name(0), games + L"\\one.swf");
}

}  // namespace
}  // namespace tivolda::testing
