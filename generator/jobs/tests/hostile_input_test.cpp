// Builds given what a careless or hostile user gives: paths beyond the
// system's limit, the user's own files where a build writes, compilers that
// make no program, two games with one program, empty fields, text without
// an ANSI form. Nothing is lost and no failure counts as done.
#include "game_build.hpp"
#include "jobs_fixture.hpp"

namespace tivolda::testing {
namespace {

using Hostile_Build = Jobs_Test;

bool Contains(const std::wstring& text, const std::wstring& piece) { return text.find(piece) != std::wstring::npos; }

// The only message the single build showed.
std::wstring Only_Message(const Scripted_Dialogs& dialogs) {
  EXPECT_EQ(dialogs.messages.size(), 1u);
  return dialogs.messages.empty() ? std::wstring() : dialogs.messages.back().text;
}

TEST_F(Hostile_Build, APathBeyondTheSystemsLimitIsRefusedNamingItAndNothingIsWritten) {
  // 328 characters: a folder that no build may make its working folder.
  std::string long_folder = scratch.Path();
  while (long_folder.size() < 310) long_folder += "deep folder\\";
  const std::string game = long_folder + "game.swf";
  const std::string ordinary = Place_Game(L"games", L"ordinary");
  Start_Generator();

  dialogs.files.push_back(From_Ansi(ordinary));
  Click(kBrowseButton);
  Type(kGameFileEdit, From_Ansi(game));
  Click(kSingleBuildButton);
  const std::wstring message = Only_Message(dialogs);
  EXPECT_TRUE(Contains(message, L"路径太长")) << To_Ansi(message);
  EXPECT_TRUE(Contains(message, From_Ansi(long_folder))) << To_Ansi(message);
  EXPECT_TRUE(Contains(message, L"失败，请检查相关设置 ！"));
  EXPECT_EQ(Output().find("Arg:"), std::string::npos) << "the compiler never ran";
  EXPECT_FALSE(Folder_Exists(scratch.Path() + "deep folder"));
  EXPECT_EQ(Files_In(Folder_Of(ordinary)), std::set<std::string>{File_Name_Of(ordinary)});

  // In a batch that row fails and the next one is built.
  Add_Row(game);
  Add_Row(ordinary);
  ASSERT_TRUE(Build_All_Rows());
  EXPECT_EQ(List().Status(0), kStatusFailed);
  EXPECT_EQ(List().Status(1), kStatusDone);
}

TEST_F(Hostile_Build, AFileOfTheUsersOwnWhereTheBuildWritesIsKeptAndTheGameIsNotBuilt) {
  for (const char* extension : {"log", "rc", "pb", "make.bat"}) {
    SCOPED_TRACE(extension);
    const std::string game = Place_Game(From_Ansi(std::string("own ") + extension), L"real");
    const std::string own = game.substr(0, game.size() - 3) + extension;
    Write_File(own, "the user's own file");
    Start_Generator();
    dialogs.files.push_back(From_Ansi(game));
    Click(kBrowseButton);
    Click(kSingleBuildButton);
    const std::wstring message = Only_Message(dialogs);
    EXPECT_TRUE(Contains(message, From_Ansi(own))) << To_Ansi(message);

    Add_Row(game);
    ASSERT_TRUE(Build_All_Rows());
    EXPECT_EQ(List().Status(0), kStatusFailed);
    EXPECT_NE(Output().find(own), std::string::npos) << Output();
    EXPECT_EQ(Read_File(own), "the user's own file");
    EXPECT_EQ(Files_In(Folder_Of(game)), (std::set<std::string>{File_Name_Of(game), File_Name_Of(own)}));
    dialogs.messages.clear();
  }
}

TEST_F(Hostile_Build, ACompileThatMadeNoProgramFailsEvenWithAnOlderProgramThere) {
  const std::string game = Place_Game(L"games", L"no program");
  const std::string program = Paths_Of(game).program;
  Write_File(program, "an older program");
  Start_Generator();
  Type(kCompilerFolderEdit, From_Ansi(scratch.Path() + "no such compiler\\"));
  Add_Row(game);
  ASSERT_TRUE(Build_All_Rows());
  EXPECT_EQ(List().Status(0), kStatusFailed);
  EXPECT_EQ(Read_File(program), "an older program");

  dialogs.messages.clear();
  dialogs.files.push_back(From_Ansi(game));
  Click(kBrowseButton);
  Click(kSingleBuildButton);
  EXPECT_EQ(Only_Message(dialogs), L"失败，请检查相关设置 ！");
  EXPECT_TRUE(Eventually([&] { return Files_In(Folder_Of(game)) ==
                                      std::set<std::string>{File_Name_Of(game), File_Name_Of(program)}; }));
}

TEST_F(Hostile_Build, TwoGamesOfOneBatchWithOneProgramPathBuildTheFirstOnly) {
  const std::string first = Place_Game(L"a", L"x");
  const std::string second = Place_Game(L"b", L"x");
  const std::string output_folder = scratch.Path() + "release";
  Start_Generator();
  Click(kOutputFolderRadio);
  Type(kOutputFolderEdit, From_Ansi(output_folder));
  Add_Row(first);
  Add_Row(second);
  Add_Row(first);  // the same game again builds again
  ASSERT_TRUE(Build_All_Rows());
  EXPECT_EQ(List().Status(0), kStatusDone);
  EXPECT_EQ(List().Status(1), kStatusFailed);
  EXPECT_EQ(List().Status(2), kStatusDone);
  const std::string output = Output();
  const std::size_t refusal = output.find(Ansi(L"两个游戏的程序会互相覆盖"));
  ASSERT_NE(refusal, std::string::npos) << output;
  EXPECT_NE(output.find(second + "\r\n" + Ansi(L"本批的 ") + first), std::string::npos) << output;
  EXPECT_EQ(Read_File(output_folder + "\\" + Base_Name_Of(first) + ".exe"), "MZ stand-in program");
}

TEST_F(Hostile_Build, EmptyGamePathAndEmptyOutputFolderAreRefused) {
  const std::string game = Place_Game(L"games", L"empty folder");
  Start_Generator();
  dialogs.files.push_back(From_Ansi(game));
  Click(kBrowseButton);
  Type(kGameFileEdit, L"");
  Click(kSingleBuildButton);
  EXPECT_TRUE(Contains(Only_Message(dialogs), L"没有指定 Flash 文件"));

  dialogs.messages.clear();
  Click(kOutputFolderRadio);
  Type(kOutputFolderEdit, L"");
  dialogs.files.push_back(From_Ansi(game));
  Click(kBrowseButton);
  Click(kSingleBuildButton);
  EXPECT_TRUE(Contains(Only_Message(dialogs), L"没有指定输出目录"));
  EXPECT_EQ(Files_In(Folder_Of(game)), std::set<std::string>{File_Name_Of(game)});
  EXPECT_EQ(Output().find("Arg:"), std::string::npos);
}

TEST_F(Hostile_Build, TextWithoutAnAnsiFormIsRefusedNamingItsField) {
  const std::string game = Place_Game(L"games", L"emoji");
  struct Case {
    Form_Name control;
    const wchar_t* field;
  };
  const Case cases[] = {
      {kTitleEdit, L"生成标题"},
      {kIntroEdit, L"游戏介绍"},
      {kWebsiteNameEdit, L"网站名称"},
      {kNewGameUrlEdit, L"最新游戏URL"},
  };
  Start_Generator();
  for (const Case& c : cases) {
    SCOPED_TRACE(To_Ansi(c.field));
    dialogs.messages.clear();
    dialogs.files.push_back(From_Ansi(game));
    Click(kBrowseButton);
    const std::wstring before = Text(c.control);
    Type(c.control, L"游戏😀");
    Click(kSingleBuildButton);
    const std::wstring message = Only_Message(dialogs);
    EXPECT_TRUE(Contains(message, std::wstring(c.field) + L" 含有系统代码页无法表示的字符")) << To_Ansi(message);
    EXPECT_EQ(Files_In(Folder_Of(game)), std::set<std::string>{File_Name_Of(game)});
    Type(c.control, before);
  }
  // A row's title set through the title dialog.
  Add_Row(game);
  List().Set_Title(0, L"한국");
  ASSERT_TRUE(Build_All_Rows());
  EXPECT_EQ(List().Status(0), kStatusFailed);
  EXPECT_EQ(Output().find("Arg:"), std::string::npos);
}

// A game above what a player can carry and play (a sparse file of that
// size) is refused before anything is written, naming the file, its size
// and the limit; in a batch its row fails and the next one is built.
TEST_F(Hostile_Build, AGameAboveWhatAPlayerCanPlayIsRefusedBeforeBuilding) {
  const std::string game = Place_Game(L"big games", L"huge");
  const std::uint64_t size = kLargestGameBytes + 1;
  {
    const Unique_Handle file(CreateFileW(From_Ansi(game).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    ASSERT_TRUE(SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file.get()));
  }
  const std::string ordinary = Place_Game(L"games", L"ordinary");
  Start_Generator();
  dialogs.files.push_back(From_Ansi(game));
  Click(kBrowseButton);
  Click(kSingleBuildButton);
  const std::wstring message = Only_Message(dialogs);
  EXPECT_TRUE(Contains(message, L"Flash 文件 " + From_Ansi(game) + L" 有 " + std::to_wstring(size) +
                                    L" 字节，超过播放器能播放的 268435456 字节（256 MB），此游戏未生成。"))
      << To_Ansi(message);
  EXPECT_EQ(Output().find("Arg:"), std::string::npos) << "the compiler never ran";
  EXPECT_EQ(Files_In(Folder_Of(game)), std::set<std::string>{File_Name_Of(game)});

  Add_Row(game);
  Add_Row(ordinary);
  ASSERT_TRUE(Build_All_Rows());
  EXPECT_EQ(List().Status(0), kStatusFailed);
  EXPECT_EQ(List().Status(1), kStatusDone);
  EXPECT_EQ(Files_In(Folder_Of(game)), std::set<std::string>{File_Name_Of(game)});
}

// A wait time the player cannot hold: below zero, or above its 32-bit
// integer (where it would wrap and skip the advertisement, or not compile).
TEST_F(Hostile_Build, AWaitTimeThePlayerCannotHoldIsRefusedByItsName) {
  const std::string game = Place_Game(L"games", L"wait");
  Start_Generator();
  dialogs.files.push_back(From_Ansi(game));
  Click(kBrowseButton);
  for (const wchar_t* typed : {L"-5000", L"2147483648", L"4294972296", L"99999999999999999999"}) {
    SCOPED_TRACE(To_Ansi(typed));
    const std::size_t before = Output().size();
    dialogs.messages.clear();
    Type(kWaitTimeEdit, typed);
    Click(kSingleBuildButton);
    EXPECT_EQ(Only_Message(dialogs), L"失败，请检查相关设置 ！");
    const std::string output = Output();
    const std::string added = output.size() >= before ? output.substr(before) : output;
    EXPECT_NE(added.find(Ansi(L"广告过度时间 (Wait_Time) ")), std::string::npos) << output;
    EXPECT_EQ(Files_In(Folder_Of(game)), std::set<std::string>{File_Name_Of(game)});
  }
  EXPECT_NE(Output().find(Ansi(L"的值大于 2147483647，此游戏未生成。")), std::string::npos) << Output();
}

}  // namespace
}  // namespace tivolda::testing
