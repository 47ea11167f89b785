// The build jobs on the real main window under Wine: the real command
// interpreter runs the build batch files, the stand-in compiler runs as
// PBCompiler.exe, the task list and the output box are the real controls.
#include "jobs_fixture.hpp"

#include <atomic>
#include <thread>

namespace tivolda::testing {
namespace {

// 【斯诺克台球】 and other text, in code page 936.
const char kSnookerIntro[] = "\xA1\xBE\xCB\xB9\xC5\xB5\xBF\xCB\xCC\xA8\xC7\xF2\xA1\xBF\r\n<p>intro</p>\r\n";

using Batch_Build = Jobs_Test;

TEST_F(Batch_Build, ThreeTickedRowsFromThreeFoldersAreBuiltAndOnlyTheProgramsStay) {
  const std::string games[] = {
      Place_Game(L"games", L"snooker", kSnookerIntro),
      Place_Game(L"my games & 100% (x) ^", L"a & b 100%"),
      Place_Game(L"游戏 二", L"斯诺克 台球"),
  };
  const std::string unticked = Place_Game(L"other", L"left alone");
  Start_Generator();
  Add_Row(games[0]);
  Add_Row(unticked);
  Add_Row(games[1]);
  Add_Row(games[2]);
  for (int row : {0, 2, 3}) List().Set_Ticked(row, true);
  dialogs.message_answers.push_back(IDYES);

  Click(kBatchBuildButton);
  EXPECT_FALSE(Enabled(kBatchBuildButton));
  EXPECT_FALSE(Enabled(kTabControl));
  std::vector<int> compiled;  // rows seen compiling, in order
  bool selection_followed = true;
  ASSERT_TRUE(Serve_Until_Batch_Ends([&] {
    for (int row = 0; row < List().Count(); ++row) {
      if (List().Status(row) != kStatusCompiling) continue;
      if (compiled.empty() || compiled.back() != row) compiled.push_back(row);
      if (List().Selected() != row) selection_followed = false;
    }
  }));

  EXPECT_EQ(compiled, (std::vector<int>{0, 2, 3}));
  EXPECT_TRUE(selection_followed);
  EXPECT_EQ(List().Selected(), 3);
  EXPECT_EQ(List().Status(0), kStatusDone);
  EXPECT_EQ(List().Status(1), kStatusReady);
  EXPECT_EQ(List().Status(2), kStatusDone);
  EXPECT_EQ(List().Status(3), kStatusDone);
  EXPECT_EQ(Output(), Framed_Log_Of(games[0], "\r\n") + Framed_Log_Of(games[1], "\r\n") +
                          Framed_Log_Of(games[2], "\r\n"));
  EXPECT_TRUE(Enabled(kBatchBuildButton));
  EXPECT_TRUE(Enabled(kTabControl));

  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, Finished_Question(Folder_Of(games[2])));
  EXPECT_EQ(dialogs.messages[0].style, static_cast<UINT>(MB_YESNO | MB_ICONINFORMATION));
  EXPECT_EQ(dialogs.opened, (std::vector<std::wstring>{From_Ansi(Folder_Of(games[2]))}));

  // Beside each game: the game, its program, and an introduction file only
  // where there was one before.
  for (const std::string& game : games) {
    const std::string stem = game.substr(0, game.size() - 3);
    std::set<std::string> expected = {File_Name_Of(game), File_Name_Of(stem + "exe")};
    if (game == games[0]) expected.insert(File_Name_Of(stem + "htm"));
    EXPECT_TRUE(Eventually([&] { return Files_In(Folder_Of(game)) == expected; })) << game;
    EXPECT_EQ(Read_File(stem + "exe"), "MZ stand-in program");
  }
  EXPECT_EQ(Read_File(games[0].substr(0, games[0].size() - 3) + "htm"), kSnookerIntro);
  EXPECT_EQ(Files_In(Folder_Of(unticked)), std::set<std::string>{File_Name_Of(unticked)});

  // A later batch builds the ticked rows again; an unticked row keeps the
  // status it had.
  List().Set_Ticked(0, false);
  Click(kBatchBuildButton);
  ASSERT_TRUE(Serve_Until_Batch_Ends());
  EXPECT_EQ(List().Status(0), kStatusDone);
  EXPECT_EQ(List().Status(1), kStatusReady);
  EXPECT_EQ(dialogs.messages.back().text, Finished_Question(Folder_Of(games[2])));
}

TEST_F(Batch_Build, RowAndBatchTitlesGoWhereTheyBelong) {
  compiler.Behave("copy_inputs\r\n");
  const std::string with_intro = Place_Game(L"games", L"snooker", kSnookerIntro);
  const std::string without = Place_Game(L"games", L"plain");
  Start_Generator();
  Add_Row(with_intro);
  Add_Row(without);
  List().Set_Title(0, L"改过的标题");
  List().Set_Title(1, L"平常 \"游戏\"");
  Click(kTickAllButton);
  Click(kBatchBuildButton);
  ASSERT_TRUE(Serve_Until_Batch_Ends());

  const Build_Paths first = Paths_Of(with_intro);
  const std::string first_source = Read_File(first.program + ".pb");
  const std::string first_script = Read_File(first.program + ".rc");
  // The player takes the bracketed title of the introduction beside it, the
  // version resource the row's title; the company is the logo link alone.
  EXPECT_NE(first_source.find(Utf8(L"Program_Title$ = \"Tivolda - 斯诺克台球\"")), std::string::npos);
  const std::string intro_beside = Folder_Of(with_intro) + Base_Name_Of(with_intro) + ".htm";
  EXPECT_NE(first_source.find("IncludeBinary \"" + Utf8(From_Ansi(intro_beside)) + "\""), std::string::npos);
  EXPECT_NE(first_script.find(Ansi(L"VALUE \"ProductName\", \"改过的标题\\0\"")), std::string::npos);
  EXPECT_NE(first_script.find("VALUE \"CompanyName\", \"http://www.tivolda.com/\\0\""), std::string::npos);

  // Without an introduction file the row's title serves both, and is the
  // whole content of the temporary introduction file.
  const Build_Paths second = Paths_Of(without);
  const std::string second_source = Read_File(second.program + ".pb");
  const std::string temp_intro = Temp_Folder_Path() + Base_Name_Of(without) + ".htm";
  EXPECT_NE(second_source.find(Utf8(L"Program_Title$ = \"Tivolda - 平常 \" + Chr(34) + \"游戏\" + Chr(34) + \"\"")),
            std::string::npos);
  EXPECT_NE(second_source.find("IncludeBinary \"" + Utf8(From_Ansi(temp_intro)) + "\""), std::string::npos);
  EXPECT_EQ(Read_File(temp_intro), Ansi(L"平常 \"游戏\""));
  EXPECT_NE(Read_File(second.program + ".rc").find(Ansi(L"VALUE \"ProductName\", \"平常 \"\"游戏\"\"\\0\"")),
            std::string::npos);
}

TEST_F(Batch_Build, SettingsPageIsReadAsItStandsUnsaved) {
  compiler.Behave("copy_inputs\r\n");
  const std::string game = Place_Game(L"games", L"settings");
  const std::string skins = scratch.Path() + Ansi(L"皮肤 & 100%");
  Make_Folders(skins);
  testing::Write_File(skins + "\\MacOS.smf", "skin");
  const std::string output_folder = scratch.Path() + Ansi(L"发布\\一 & 1%\\二");
  Start_Generator();
  Type(kWebsiteNameEdit, L"门户");
  Type(kLogoLinkEdit, L"http://portal.example/");
  Click(kOutputFolderRadio);
  Type(kOutputFolderEdit, From_Ansi(output_folder));
  Click(kUseSkinCheck);
  Type(kSkinLibraryEdit, L"C:\\skins\\SkinMagic.dll");
  dialogs.folders.push_back(From_Ansi(skins));
  Click(kPickSkinFolderButton);
  Select_List_Entry(kSkinList, 0);
  Add_Row(game);
  Click(kTickAllButton);
  dialogs.message_answers.push_back(IDYES);
  Click(kBatchBuildButton);
  ASSERT_TRUE(Serve_Until_Batch_Ends());

  EXPECT_EQ(List().Status(0), kStatusDone);
  const std::string program = output_folder + "\\" + Base_Name_Of(game) + ".exe";
  EXPECT_EQ(Read_File(program), "MZ stand-in program");
  EXPECT_EQ(dialogs.messages.back().text, Finished_Question(output_folder + "\\"));
  EXPECT_EQ(dialogs.opened, (std::vector<std::wstring>{From_Ansi(output_folder + "\\")}));
  const std::string source = Read_File(program + ".pb");
  EXPECT_NE(source.find(Utf8(L"Program_Title$ = \"门户 - ")), std::string::npos);
  EXPECT_NE(source.find("Home_Page$ = \"http://portal.example/\""), std::string::npos);
  EXPECT_NE(source.find("Skin_File$ = \"MacOS.smf\""), std::string::npos);
  EXPECT_NE(source.find("IncludeBinary \"" + Utf8(From_Ansi(skins)) + "\\MacOS.smf\""), std::string::npos);
  EXPECT_NE(source.find("IncludeBinary \"C:\\skins\\SkinMagic.dll\""), std::string::npos);
  EXPECT_NE(Read_File(program + ".rc").find("VALUE \"CompanyName\", \"http://portal.example/\\0\""),
            std::string::npos);
  // Nothing of the build stays beside the game.
  EXPECT_TRUE(Eventually([&] { return Files_In(Folder_Of(game)) == std::set<std::string>{File_Name_Of(game)}; }));
}

TEST_F(Batch_Build, CompilerTakingTwiceThePauseHasItsWholeLogShownAndItsFilesKeptUntilItEnds) {
  compiler.Behave("sleep_ms 1200\r\n");
  const std::string game = Place_Game(L"slow & 100%", L"slow");
  Start_Generator(Compile_Timing{std::chrono::milliseconds(600), std::chrono::seconds(60)});
  Add_Row(game);
  Click(kTickAllButton);
  Click(kBatchBuildButton);
  const Build_Paths paths = Paths_Of(game);
  bool source_written = false;
  bool deleted_early = false;
  ASSERT_TRUE(Serve_Until_Batch_Ends([&] {
    // Once written, the source stays while the compiler works (no program yet).
    const bool source_there = File_Exists(paths.player_source);
    if (source_there) source_written = true;
    if (source_written && !source_there && !File_Exists(paths.program)) deleted_early = true;
  }));
  EXPECT_TRUE(source_written);
  EXPECT_FALSE(deleted_early);
  EXPECT_EQ(List().Status(0), kStatusDone);
  // "Source still there: yes" is printed after the compiler's work.
  EXPECT_EQ(Output(), Framed_Log_Of(game, "\r\n"));
  EXPECT_TRUE(Eventually([&] { return !File_Exists(paths.player_source) && !File_Exists(paths.batch_file); }));
}

TEST_F(Batch_Build, RowWhoseBatchFileCannotBeStartedFailsAndTheNextRowIsStillBuilt) {
  const std::string lost = Place_Game(L"gone later", L"lost");
  const std::string kept = Place_Game(L"kept", L"kept");
  Start_Generator();
  Add_Row(lost);
  Add_Row(kept);
  Click(kTickAllButton);
  Temp_Folder::Remove(From_Ansi(Folder_Of(lost).substr(0, Folder_Of(lost).size() - 1)));
  Click(kBatchBuildButton);
  ASSERT_TRUE(Serve_Until_Batch_Ends());
  EXPECT_EQ(List().Status(0), kStatusFailed);
  EXPECT_EQ(List().Status(1), kStatusDone);
  EXPECT_EQ(Output(), Framed_Log_Of(kept, "\r\n"));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, Finished_Question(Folder_Of(kept)));
}

TEST_F(Batch_Build, RefusedSettingFailsTheRowNamesTheFieldAndLeavesNoFile) {
  const std::string game = Place_Game(L"games", L"refused");
  Start_Generator();
  Type(kFileVersionEdit, L"2,0,0,0\" BLOCK");
  Add_Row(game);
  Click(kTickAllButton);
  Click(kBatchBuildButton);
  ASSERT_TRUE(Serve_Until_Batch_Ends());
  EXPECT_EQ(List().Status(0), kStatusFailed);
  EXPECT_NE(Output().find("(File_Version)"), std::string::npos) << Output();
  EXPECT_EQ(Output().find("*****"), std::string::npos);
  EXPECT_EQ(Files_In(Folder_Of(game)), std::set<std::string>{File_Name_Of(game)});
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, Finished_Question(Folder_Of(game)));
}

TEST_F(Batch_Build, NoTickedRowChangesNoRowAndAsksWithAnEmptyFolderName) {
  const std::string game = Place_Game(L"games", L"unticked");
  Start_Generator();
  Add_Row(game);
  Add_Row(game);
  dialogs.message_answers.push_back(IDYES);
  Click(kBatchBuildButton);
  ASSERT_TRUE(Serve_Until_Batch_Ends());
  EXPECT_EQ(List().Status(0), kStatusReady);
  EXPECT_EQ(List().Status(1), kStatusReady);
  EXPECT_EQ(List().Selected(), -1);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, L"生成完毕，是否打开目录  查看结果！");
  EXPECT_TRUE(dialogs.opened.empty());
  EXPECT_EQ(Output(), "");
}

TEST_F(Batch_Build, HourglassOverTheWindowTheTabsAndTheListButNotTheOutputBox) {
  compiler.Behave("sleep_ms 800\r\n");
  const std::string game = Place_Game(L"games", L"pointer");
  Start_Generator();
  Add_Row(game);
  Click(kTickAllButton);
  Click(kBatchBuildButton);
  ASSERT_TRUE(Serve_Until([&] { return List().Status(0) == kStatusCompiling; }));
  EXPECT_TRUE(Hourglass_Over(main->Window()));
  EXPECT_TRUE(Hourglass_Over(Control(kTabControl)));
  EXPECT_TRUE(Hourglass_Over(Control(kTaskList)));
  EXPECT_FALSE(Hourglass_Over(Control(kCompilerOutputBox)));
  // The output box stays usable.
  EXPECT_TRUE(Enabled(kCompilerOutputBox));
  ASSERT_TRUE(Serve_Until_Batch_Ends());
  EXPECT_FALSE(Hourglass_Over(main->Window()));
  EXPECT_FALSE(Hourglass_Over(Control(kTabControl)));
  EXPECT_FALSE(Hourglass_Over(Control(kTaskList)));
}

TEST_F(Batch_Build, ClosingDuringABatchIsRefusedAndTheBatchFinishes) {
  compiler.Behave("sleep_ms 1500\r\n");
  const std::string game = Place_Game(L"games", L"closing");
  Start_Generator();
  Add_Row(game);
  Click(kTickAllButton);
  Click(kBatchBuildButton);
  ASSERT_TRUE(Serve_Until([&] { return List().Status(0) == kStatusCompiling; }));
  Close();
  ASSERT_TRUE(IsWindow(main->Window()));
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, L"批量生成正在进行，请等它完成后再关闭本程序。");
  EXPECT_EQ(dialogs.messages[0].style, static_cast<UINT>(MB_OK | MB_ICONWARNING));

  ASSERT_TRUE(Serve_Until_Batch_Ends());
  EXPECT_EQ(List().Status(0), kStatusDone);
  EXPECT_EQ(Output(), Framed_Log_Of(game, "\r\n"));
  EXPECT_EQ(dialogs.messages.back().text, Finished_Question(Folder_Of(game)));
  Close();
  EXPECT_EQ(main->Window(), nullptr);
}

TEST_F(Batch_Build, DestroyingTheWindowDuringABatchWaitsForTheWorker) {
  compiler.Behave("sleep_ms 800\r\n");
  const std::string game = Place_Game(L"games", L"destroyed");
  Start_Generator();
  Add_Row(game);
  Click(kTickAllButton);
  Click(kBatchBuildButton);
  // The introduction file is written before the compile starts.
  const std::string temp_intro = Temp_Folder_Path() + Base_Name_Of(game) + ".htm";
  ASSERT_TRUE(Serve_Until([&] { return File_Exists(temp_intro); }));
  main.reset();
  // The game was built to its end, and then the window went.
  EXPECT_EQ(Read_File(Paths_Of(game).program), "MZ stand-in program");
  EXPECT_FALSE(File_Exists(temp_intro));
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Batch_Build, TemporaryIntroductionFilesGoAtExitAndNoOtherFile) {
  const std::string game = Place_Game(L"games", L"temporary");
  Start_Generator();
  Add_Row(game);
  Click(kTickAllButton);
  Click(kBatchBuildButton);
  ASSERT_TRUE(Serve_Until_Batch_Ends());
  const std::string temp_intro = Temp_Folder_Path() + Base_Name_Of(game) + ".htm";
  const std::string neighbour = Temp_Folder_Path() + Base_Name_Of(game) + ".other.htm";
  testing::Write_File(neighbour, "x");
  EXPECT_TRUE(File_Exists(temp_intro));
  Close();
  EXPECT_FALSE(File_Exists(temp_intro));
  EXPECT_TRUE(File_Exists(neighbour));
  DeleteFileW(From_Ansi(neighbour).c_str());
}

using Single_Build = Jobs_Test;

TEST_F(Single_Build, ButtonAndPagesStayLockedUntilTheQuestionIsAnswered) {
  compiler.Behave("copy_inputs\r\n");
  const std::string game = Place_Game(L"single & 100%", L"snooker", kSnookerIntro);
  Start_Generator();
  dialogs.files.push_back(From_Ansi(game));
  Click(kBrowseButton);
  Type(kTitleEdit, L"单个游戏");
  Type(kIntroEdit, L"<b>介绍</b>");
  ASSERT_TRUE(Enabled(kSingleBuildButton));
  // What the window is like while the question is up.
  struct Seen {
    bool button = true, tabs = true, hourglass = false;
  } seen;
  dialogs.on_message = [&](const Shown_Message&) {
    seen.button = Enabled(kSingleBuildButton);
    seen.tabs = Enabled(kTabControl);
    seen.hourglass = Hourglass_Over(Control(kTabControl)) && Hourglass_Over(main->Window());
  };
  dialogs.message_answers.push_back(IDNO);
  Click(kSingleBuildButton);  // returns when the build and its question are over

  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, Finished_Question(Folder_Of(game)));
  EXPECT_FALSE(seen.button);
  EXPECT_FALSE(seen.tabs);
  EXPECT_TRUE(seen.hourglass);
  EXPECT_TRUE(Enabled(kSingleBuildButton));
  EXPECT_TRUE(Enabled(kTabControl));
  EXPECT_FALSE(Hourglass_Over(Control(kTabControl)));
  EXPECT_FALSE(Hourglass_Over(main->Window()));
  // The single build's log has no leading line break.
  EXPECT_EQ(Output(), Framed_Log_Of(game, ""));

  // The title field's text, the introduction field's text in a temporary
  // file, the website name with the logo link as company.
  const Build_Paths paths = Paths_Of(game);
  const std::string source = Read_File(paths.program + ".pb");
  const std::string temp_intro = Temp_Folder_Path() + Base_Name_Of(game) + ".htm";
  EXPECT_NE(source.find(Utf8(L"Program_Title$ = \"Tivolda - 单个游戏\"")), std::string::npos);
  EXPECT_NE(source.find("IncludeBinary \"" + Utf8(From_Ansi(temp_intro)) + "\""), std::string::npos);
  EXPECT_EQ(Read_File(temp_intro), Ansi(L"<b>介绍</b>"));
  const std::string script = Read_File(paths.program + ".rc");
  EXPECT_NE(script.find(Ansi(L"VALUE \"ProductName\", \"单个游戏\\0\"")), std::string::npos);
  EXPECT_NE(script.find("VALUE \"CompanyName\", \"Tivolda(http://www.tivolda.com/)\\0\""), std::string::npos);
  EXPECT_TRUE(dialogs.opened.empty());  // answered No

  Close();
  EXPECT_FALSE(File_Exists(temp_intro));
}

TEST_F(Single_Build, ButtonIsDisabledThroughoutTheBuild) {
  compiler.Behave("sleep_ms 600\r\n");
  const std::string game = Place_Game(L"games", L"watched");
  Start_Generator();
  dialogs.files.push_back(From_Ansi(game));
  Click(kBrowseButton);
  HWND button = Control(kSingleBuildButton);
  const Build_Paths paths = Paths_Of(game);
  std::atomic<bool> done{false};
  std::atomic<int> enabled_while_compiling{0};
  std::atomic<int> samples{0};
  std::thread watcher([&] {
    while (!done) {
      // The compile form of the batch file exists only while the build runs.
      if (File_Exists(paths.batch_file) && !File_Exists(paths.program)) {
        ++samples;
        if (IsWindowEnabled(button)) ++enabled_while_compiling;
      }
      Sleep(5);
    }
  });
  dialogs.message_answers.push_back(IDYES);
  Click(kSingleBuildButton);
  done = true;
  watcher.join();
  EXPECT_GT(samples.load(), 0);
  EXPECT_EQ(enabled_while_compiling.load(), 0);
  EXPECT_TRUE(Enabled(kSingleBuildButton));
  EXPECT_EQ(dialogs.opened, (std::vector<std::wstring>{From_Ansi(Folder_Of(game))}));
}

TEST_F(Single_Build, FailuresAndCompilerErrorsShowTheFailureMessage) {
  struct Case {
    const char* name;
    const wchar_t* wait_time;
    const char* behaviour;
    bool remove_folder;
    bool question;
    const char* in_output;
  };
  const Case cases[] = {
      {"compiler errors", L"5000", "fail\r\n", false, false, "Line 1: Syntax error."},
      {"batch file cannot start", L"5000", "", true, false, ""},
      {"refused wait time", L"5 s", "", false, false, "(Wait_Time)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    compiler.Behave(c.behaviour);
    const std::string game = Place_Game(From_Ansi(c.name), L"game");
    Start_Generator();
    Type(kWaitTimeEdit, c.wait_time);
    dialogs.files.push_back(From_Ansi(game));
    Click(kBrowseButton);
    dialogs.messages.clear();
    if (c.remove_folder) Temp_Folder::Remove(From_Ansi(Folder_Of(game).substr(0, Folder_Of(game).size() - 1)));
    Click(kSingleBuildButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    if (c.question) {
      EXPECT_EQ(dialogs.messages[0].text, Finished_Question(Folder_Of(game)));
    } else {
      EXPECT_EQ(dialogs.messages[0].text, L"失败，请检查相关设置 ！");
      EXPECT_EQ(dialogs.messages[0].style, static_cast<UINT>(MB_OK | MB_ICONERROR));
    }
    EXPECT_TRUE(Enabled(kSingleBuildButton));
    EXPECT_TRUE(Enabled(kTabControl));
    EXPECT_NE(Output().find(c.in_output), std::string::npos) << Output();
    if (!c.question) {
      EXPECT_FALSE(File_Exists(Paths_Of(game).player_source));
    }
  }
}

}  // namespace
}  // namespace tivolda::testing
