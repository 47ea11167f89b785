// The compile driver under Wine: the real command interpreter runs the build
// batch file, the test double runs as PBCompiler.exe, files are real files.
#include "build_batch_file.hpp"
#include "build_paths.hpp"
#include "compile_game.hpp"
#include "compiler_log.hpp"
#include "driver_fixture.hpp"
#include "entry_paths.hpp"
#include "hidden_batch_run.hpp"
#include "make_folder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tivolda {
namespace {

using namespace std::chrono_literals;
using testing::Ansi;
using testing::Eventually;
using testing::File_Exists;
using testing::Folder_Exists;
using testing::Read_File;
using testing::Recorded_Output;
using testing::Scratch_Folder;
using testing::Test_Compiler;
using testing::Write_File;

// Short pauses: the tests' compiles are quick, and the waits are bounded.
const Compile_Timing kQuick{100ms, 60s};

// Names that the command interpreter would split, expand or escape were a
// path not taken whole: blanks, "&", "^", "(", ")", "%", "!", ",", ";", "=",
// a variable's name between "%" signs, Chinese characters, and 誠 and 運,
// whose second byte in code page 936 is the byte of "\".
struct Game_Place {
  // Relative to the scratch folder, without a "\" at the end.
  const wchar_t* folder;
  const wchar_t* file;
};
// Tests pick places by index, so the order matters: 0 is the plain one, 1 and 3 are the hard ones
// used most. Windows defines the variable OS, so a "%OS%" left unescaped would be replaced and
// lead to another path.
const Game_Place kPlaces[] = {
    {L"games", L"snooker.swf"},
    {L"my games & (x) ^ !,;=", L"a & b%OS%(1)^!.swf"},
    {L"100% & %OS%", L"%OS% 100%.swf"},
    {L"游戏 測試 運", L"斯诺克 台球 誠.v2.swf"},
};

// File and icon are full ANSI paths. The id is the file's base name, and the program is named
// after it.
struct Game {
  std::string file;
  std::string id;
  std::string icon;
};

// A game file with its player source and resource script, as the writers
// before the driver leave them, and an icon.
Game Place_Game(const Scratch_Folder& scratch, const Game_Place& place) {
  // The game folder must exist before anything is written, because Write_File makes no folders.
  const std::string folder = scratch.Path() + Ansi(place.folder) + "\\";
  testing::Make_Folders(folder);
  Game game{folder + Ansi(place.file), Base_Name_Of(folder + Ansi(place.file)),
            scratch.Path() + Ansi(L"图标 & 100%\\game.ico")};
  // The icon lies in a folder of its own with a blank, "&", "%" and Chinese characters, so the
  // /ICON argument is put to the same test as the game's path.
  testing::Make_Folders(Folder_Of(game.icon));
  Write_File(game.icon, "icon");
  Write_File(game.file, "FWS game");
  return game;
}

// A finished compile deletes both files, so a test that compiles the same game again must call
// this before each further run.
void Write_Intermediate_Sources(const Build_Paths& paths) {
  Write_File(paths.player_source, "; player source\r\n");
  Write_File(paths.resource_script, "1 VERSIONINFO\r\n");
}

// What the test double prints for a build, framed as the output shows it.
std::string Expected_Output(const Build_Paths& paths, const std::string& icon, Log_Lead lead,
                            const std::vector<std::string>& ending) {
  // The frame begins with a line break of its own, so Line_Break makes two in a row. Framing also
  // drops the three header lines that Test_Compiler_Log puts first.
  return (lead == Log_Lead::Line_Break ? "\r\n" : "") +
         Framed_Compiler_Log(testing::Test_Compiler_Log(paths, icon, ending));
}

// True only when all four are gone; one file left over is enough for false.
bool Intermediate_Files_Gone(const Build_Paths& paths) {
  return !File_Exists(paths.player_source) && !File_Exists(paths.resource_script) &&
         !File_Exists(paths.log) && !File_Exists(paths.batch_file);
}

// The log is not looked at, so true says nothing about it.
bool No_Intermediate_File_Gone(const Build_Paths& paths) {
  return File_Exists(paths.player_source) && File_Exists(paths.resource_script) &&
         File_Exists(paths.batch_file);
}

// The real folder maker, so that deriving paths in Output_Folder mode changes the disk here.
const Make_Folder_Level kMakeFolder = Make_Folder;

// The build paths of a game built beside it, with its player source and
// resource script already written.
Build_Paths Prepare_Beside_Source(const Game& game) {
  // With Same_As_Source the output folder is not used, hence the empty one; the game's folder must
  // already be there for the two sources to be written.
  const Build_Paths paths =
      Derive_Build_Paths(game.file, Output_Mode::Same_As_Source, "", game.id, kMakeFolder);
  Write_Intermediate_Sources(paths);
  return paths;
}

TEST(CompileGame, EveryPathTakenWholeAndOnlyTheProgramLeftBesideTheGame) {
  Scratch_Folder scratch;
  // The compiler's own folder has "&", brackets, "%" and "!" in its name too, because its path
  // stands in the same batch line as the others.
  Test_Compiler compiler(scratch.Path() + Ansi(L"编译器 & (PB) 100%!\\"));
  for (const Game_Place& place : kPlaces) {
    const Game game = Place_Game(scratch, place);
    const Build_Paths paths = Prepare_Beside_Source(game);

    Recorded_Output output;
    // A fatal check: after a failed build the checks below would only repeat the failure.
    ASSERT_TRUE(Compile_Game(paths, compiler.Folder(), game.icon, Log_Lead::None, output, kQuick))
        << game.file;
    EXPECT_EQ(output.text, Expected_Output(paths, game.icon, Log_Lead::None, {"Executable created."}))
        << game.file;
    // Lead, frame and log must reach the output as one piece, not line by line.
    EXPECT_EQ(output.appends, 1);
    EXPECT_EQ(Read_File(paths.program), "MZ stand-in program") << game.file;
    // Polled, so this test does not demand that the deletion be over at the moment Compile_Game
    // returns.
    EXPECT_TRUE(Eventually([&] { return Intermediate_Files_Gone(paths); })) << game.file;
    EXPECT_TRUE(File_Exists(game.file));
  }
}

TEST(CompileGame, BatchBuildLogFollowsOneMoreLineBreak) {
  Scratch_Folder scratch;
  Test_Compiler compiler(scratch.Path() + "PureBasic\\Compilers\\");
  const Game game = Place_Game(scratch, kPlaces[0]);
  const Build_Paths paths = Prepare_Beside_Source(game);
  Recorded_Output output;
  ASSERT_TRUE(Compile_Game(paths, compiler.Folder(), game.icon, Log_Lead::Line_Break, output, kQuick));
  EXPECT_EQ(output.text, Expected_Output(paths, game.icon, Log_Lead::Line_Break, {"Executable created."}));
  // A search backwards from position 0 can match only at the start, so this says that the text
  // begins with two line breaks, one from the lead and one from the frame.
  EXPECT_EQ(output.text.rfind("\r\n\r\n*****", 0), 0u);
  EXPECT_TRUE(Eventually([&] { return Intermediate_Files_Gone(paths); }));
}

TEST(CompileGame, SameGameCompiledAgainAtOnceHasItsWholeLogAndNothingLeftEachTime) {
  // A game in two rows of a batch, one after the other: the next compile
  // writes the same files at once, so the delete run of the one before must
  // be over by then.
  Scratch_Folder scratch;
  Test_Compiler compiler(scratch.Path() + "PB\\");
  const Game game = Place_Game(scratch, kPlaces[1]);
  // Derived once, since each round uses the same paths; only the sources have to be written anew.
  const Build_Paths paths =
      Derive_Build_Paths(game.file, Output_Mode::Same_As_Source, "", game.id, kMakeFolder);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    Write_Intermediate_Sources(paths);
    Recorded_Output output;
    ASSERT_TRUE(Compile_Game(paths, compiler.Folder(), game.icon, Log_Lead::Line_Break, output, kQuick));
    EXPECT_EQ(output.text, Expected_Output(paths, game.icon, Log_Lead::Line_Break, {"Executable created."}));
    // Checked without polling, unlike in the other tests: the files must be gone when Compile_Game
    // returns, or a late deletion could take the sources that the next round writes.
    EXPECT_TRUE(Intermediate_Files_Gone(paths));
  }
}

TEST(CompileGame, MissingOutputFolderSeveralLevelsDeepIsMadeBeforeTheCompile) {
  Scratch_Folder scratch;
  Test_Compiler compiler(scratch.Path() + "PB\\");
  // One folder ends with "\" and the other does not; both forms must lead to a program inside the
  // folder. Neither shares a level with the other, so each pass starts with all its levels
  // missing.
  for (const std::wstring& output_folder : {std::wstring(L"out\\一 & 1%\\(二)\\三 ^ 3\\"),
                                            std::wstring(L"release 誠\\deep\\er")}) {
    const Game game = Place_Game(scratch, kPlaces[1]);
    const std::string folder = scratch.Path() + Ansi(output_folder);
    ASSERT_FALSE(Folder_Exists(folder));
    const Build_Paths paths =
        Derive_Build_Paths(game.file, Output_Mode::Output_Folder, folder, game.id, kMakeFolder);
    // The levels are made while the paths are derived, before Compile_Game is called.
    EXPECT_TRUE(Folder_Exists(folder));
    Write_Intermediate_Sources(paths);

    Recorded_Output output;
    ASSERT_TRUE(Compile_Game(paths, compiler.Folder(), game.icon, Log_Lead::None, output, kQuick));
    EXPECT_EQ(output.text, Expected_Output(paths, game.icon, Log_Lead::None, {"Executable created."}));
    // Joined here with a single "\", whereas paths.program has two when the folder already ends
    // with one. Windows takes both for the same file.
    EXPECT_EQ(Read_File(folder + (folder.back() == '\\' ? "" : "\\") + game.id + ".exe"),
              "MZ stand-in program");
    EXPECT_TRUE(Eventually([&] { return Intermediate_Files_Gone(paths); }));
    // In this mode no copy of the program may turn up beside the game.
    EXPECT_FALSE(File_Exists(Folder_Of(game.file) + game.id + ".exe"));
  }
}

TEST(CompileGame, CompilerErrorsAreShownAndTheGameCountsAsNotBuilt) {
  Scratch_Folder scratch;
  Test_Compiler compiler(scratch.Path() + "PB\\");
  // Must be set before the compile, since the test double runs inside Compile_Game.
  compiler.Behave("fail\r\n");
  const Game game = Place_Game(scratch, kPlaces[3]);
  const Build_Paths paths = Prepare_Beside_Source(game);
  Recorded_Output output;
  // A failed build still shows its log and still has its intermediate files deleted; only the
  // return value and the absent program tell it from a good one.
  EXPECT_FALSE(Compile_Game(paths, compiler.Folder(), game.icon, Log_Lead::None, output, kQuick));
  EXPECT_EQ(output.text, Expected_Output(paths, game.icon, Log_Lead::None, {"Line 1: Syntax error."}));
  EXPECT_TRUE(Eventually([&] { return Intermediate_Files_Gone(paths); }));
  EXPECT_FALSE(File_Exists(paths.program));
}

TEST(CompileGame, MissingCompilerGivesTheTwoFramingLinesOnlyAndNoBuild) {
  Scratch_Folder scratch;
  Test_Compiler compiler(scratch.Path() + "PB\\");
  compiler.Remove();
  const Game game = Place_Game(scratch, kPlaces[1]);
  const Build_Paths paths = Prepare_Beside_Source(game);
  Recorded_Output output;
  EXPECT_FALSE(Compile_Game(paths, compiler.Folder(), game.icon, Log_Lead::None, output, kQuick));
  // The batch line sends only standard output to the log, and the interpreter reports an unknown
  // command on standard error, so nothing but the frame is left to show.
  EXPECT_EQ(output.text, Framed_Compiler_Log(""));
  EXPECT_TRUE(Eventually([&] { return Intermediate_Files_Gone(paths); }));
}

TEST(CompileGame, AnOlderProgramOfTheSameNameDoesNotCountAsBuilt) {
  Scratch_Folder scratch;
  Test_Compiler compiler(scratch.Path() + "PB\\");
  const Game game = Place_Game(scratch, kPlaces[1]);
  const Build_Paths paths = Prepare_Beside_Source(game);
  Recorded_Output output;
  ASSERT_TRUE(Compile_Game(paths, compiler.Folder(), game.icon, Log_Lead::None, output, kQuick));
  // The deletion has to be over before the loop writes the sources again under the same names.
  ASSERT_TRUE(Eventually([&] { return Intermediate_Files_Gone(paths); }));
  // The same game again, now with a compiler that fails or is missing: the
  // program of the first build is still there but was not written now.
  for (const bool remove : {false, true}) {
    SCOPED_TRACE(remove);
    compiler.Behave("fail\r\n");
    if (remove) compiler.Remove();
    Write_Intermediate_Sources(paths);
    Recorded_Output again;
    EXPECT_FALSE(Compile_Game(paths, compiler.Folder(), game.icon, Log_Lead::None, again, kQuick));
    // The failed build must also leave the earlier program as it was.
    EXPECT_EQ(Read_File(paths.program), "MZ stand-in program");
    EXPECT_TRUE(Eventually([&] { return Intermediate_Files_Gone(paths); }));
  }
}

TEST(CompileGame, AProgramPathThatIsAFolderCountsAsNotBuilt) {
  Scratch_Folder scratch;
  Test_Compiler compiler(scratch.Path() + "PB\\");
  const Game game = Place_Game(scratch, kPlaces[1]);
  const Build_Paths paths = Prepare_Beside_Source(game);
  // Creates a folder whose name is the program's, ending in ".exe", so the path exists but no file
  // can be written there.
  testing::Make_Folders(paths.program);
  Recorded_Output output;
  EXPECT_FALSE(Compile_Game(paths, compiler.Folder(), game.icon, Log_Lead::None, output, kQuick));
  EXPECT_TRUE(Folder_Exists(paths.program));
}

TEST(CompileGame, CompilerOutlastingThePauseIsWaitedForAndItsWholeLogShown) {
  Scratch_Folder scratch;
  Test_Compiler compiler(scratch.Path() + "PB\\");
  compiler.Behave("sleep_ms 1200\r\n");  // six times the pause
  const Game game = Place_Game(scratch, kPlaces[1]);
  const Build_Paths paths = Prepare_Beside_Source(game);
  Recorded_Output output;
  // The pause is 200 ms and the limit 60 s, so the compiler's 1200 ms pass several pauses but stay
  // far below the limit. A driver that read the log after one pause would show it cut short.
  ASSERT_TRUE(Compile_Game(paths, compiler.Folder(), game.icon, Log_Lead::Line_Break, output,
                           Compile_Timing{200ms, 60s}));
  // "Source still there: yes" is printed after the compiler's work: nothing
  // was deleted under it.
  EXPECT_EQ(output.text, Expected_Output(paths, game.icon, Log_Lead::Line_Break, {"Executable created."}));
  EXPECT_TRUE(Eventually([&] { return Intermediate_Files_Gone(paths); }));
}

TEST(CompileGame, CompilerStillRunningAfterTheLimitFailsTheGameAndKeepsItsFiles) {
  Scratch_Folder scratch;
  Test_Compiler compiler(scratch.Path() + "PB\\");
  compiler.Behave("sleep_ms 2500\r\n");
  const Game game = Place_Game(scratch, kPlaces[3]);
  const Build_Paths paths = Prepare_Beside_Source(game);
  Recorded_Output output;
  // The limit of 400 ms runs out while the compiler still has about two seconds to go, so
  // Compile_Game must return without waiting for it.
  EXPECT_FALSE(Compile_Game(paths, compiler.Folder(), game.icon, Log_Lead::Line_Break, output,
                            Compile_Timing{100ms, 400ms}));
  // The message gives the limit in whole seconds, and 400 ms make 0. It takes the place of the
  // framed log and names the game folder, where the files are kept.
  EXPECT_EQ(output.text, "\r\n\r\n" + Ansi(L"编译器在 0 秒后仍未结束，本游戏按失败处理；中间文件保留在 ") +
                             paths.game_folder + "\r\n");
  EXPECT_TRUE(No_Intermediate_File_Gone(paths));
  // Once the compiler is done, its files are still all there.
  ASSERT_TRUE(Eventually([&] { return File_Exists(paths.program); }));
  // Leaves time for a late deletion to show itself; without the wait the next check could pass too
  // early.
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(No_Intermediate_File_Gone(paths));
  // The delete form is written to this same path, so finding the compile form still there shows
  // that no deletion was prepared.
  EXPECT_EQ(Read_File(paths.batch_file), Compile_Batch_Text(paths, compiler.Folder(), game.icon));
}

TEST(CompileGame, BatchFileThatCannotBeStartedChangesNothing) {
  Scratch_Folder scratch;
  Test_Compiler compiler(scratch.Path() + "PB\\");

  // The game's folder is gone: nowhere to write the batch file.
  const std::string missing = scratch.Path() + Ansi(L"没有 & 100%\\a.swf");
  // Same_As_Source makes no folders, so the game's folder is still missing when the compile
  // starts.
  const Build_Paths lost =
      Derive_Build_Paths(missing, Output_Mode::Same_As_Source, "", "a", kMakeFolder);
  Recorded_Output output;
  EXPECT_FALSE(Compile_Game(lost, compiler.Folder(), "x.ico", Log_Lead::Line_Break, output, kQuick));
  EXPECT_FALSE(Folder_Exists(lost.game_folder));

  // A folder stands where the batch file would go.
  const Game game = Place_Game(scratch, kPlaces[1]);
  const Build_Paths blocked = Prepare_Beside_Source(game);
  // A folder of that name keeps a file from being written there, while both sources beside it are
  // in place.
  testing::Make_Folders(blocked.batch_file);
  EXPECT_FALSE(Compile_Game(blocked, compiler.Folder(), game.icon, Log_Lead::Line_Break, output, kQuick));
  // The same output served both calls, so this covers the missing folder as well as the blocked
  // batch file.
  EXPECT_EQ(output.appends, 0);
  // Gives a batch run started by mistake the time to delete something or to write a program.
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(File_Exists(blocked.player_source));
  EXPECT_TRUE(File_Exists(blocked.resource_script));
  EXPECT_FALSE(File_Exists(blocked.program));
}

TEST(BuildBatchFile, CompileFormChangesIntoTheGameFolderByItself) {
  // Run from another folder, the batch file's own "cd" line takes the
  // interpreter into the game's folder, whatever its name holds.
  Scratch_Folder scratch;
  Test_Compiler compiler(scratch.Path() + Ansi(L"编译器 100%\\"));
  for (const Game_Place& place : kPlaces) {
    const Game game = Place_Game(scratch, place);
    const Build_Paths paths = Prepare_Beside_Source(game);
    Write_File(paths.batch_file, Compile_Batch_Text(paths, compiler.Folder(), game.icon));
    // The compile form is written and run directly here, without Compile_Game, so nothing deletes
    // the log before it is read below.
    const auto run = Hidden_Batch_Run::Start(paths.batch_file, compiler.Folder());
    ASSERT_TRUE(run.has_value());
    ASSERT_TRUE(run->Wait_For_End(60s));
    // The test double prints its current folder without the "\" at the end, while game_folder has
    // one, so the last character is cut off.
    const std::string folder_line =
        "Folder: " + paths.game_folder.substr(0, paths.game_folder.size() - 1) + "\r\n";
    EXPECT_NE(Read_File(paths.log).find(folder_line), std::string::npos) << Read_File(paths.log);
  }
}

TEST(BuildBatchFile, DeleteFormRemovesTheIntermediateFilesAndItself) {
  Scratch_Folder scratch;
  for (const Game_Place& place : kPlaces) {
    const Game game = Place_Game(scratch, place);
    const Build_Paths paths = Prepare_Beside_Source(game);
    // No compiler runs in this test, so the log and the program are written by hand: the first
    // must go, the second must stay.
    Write_File(paths.log, "log");
    Write_File(paths.program, "MZ");
    // Stands at the path that the compile form uses, so the running batch file has to delete
    // itself with its last line.
    Write_File(paths.batch_file, Delete_Batch_Text(paths));
    const auto run = Hidden_Batch_Run::Start(paths.batch_file, scratch.Path());
    ASSERT_TRUE(run.has_value());
    ASSERT_TRUE(run->Wait_For_End(60s));
    EXPECT_TRUE(Intermediate_Files_Gone(paths)) << game.file;
    EXPECT_TRUE(File_Exists(paths.program)) << game.file;
    EXPECT_TRUE(File_Exists(game.file)) << game.file;
  }
}

TEST(MakeFolder, CreatesOneLevelOrFindsItAndRefusesAFile) {
  Scratch_Folder scratch;
  const std::string level = scratch.Path() + Ansi(L"一级 & 誠");
  EXPECT_TRUE(Make_Folder(level));
  EXPECT_TRUE(Folder_Exists(level));
  // A second call finds the folder and counts that as success, which lets a build reuse its output
  // folder.
  EXPECT_TRUE(Make_Folder(level));
  // Only the last level is created, so a missing parent means failure; callers must go from the
  // parents down.
  EXPECT_FALSE(Make_Folder(scratch.Path() + "no parent\\child"));
  Write_File(scratch.Path() + "a file", "");
  // A file of that name makes the creation fail, and the look afterwards finds no folder, so the
  // answer is false.
  EXPECT_FALSE(Make_Folder(scratch.Path() + "a file"));
}

TEST(DeriveBuildPaths, OutputFolderCreationStopsAtALevelThatIsAFile) {
  Scratch_Folder scratch;
  Write_File(scratch.Path() + "taken", "");
  // The levels above "taken" exist and are accepted; "taken" is a file and is refused, so "x" and
  // "y" are not tried.
  const Build_Paths paths = Derive_Build_Paths("C:\\g\\a.swf", Output_Mode::Output_Folder,
                                               scratch.Path() + "taken\\x\\y", "a", kMakeFolder);
  EXPECT_EQ(paths.program, scratch.Path() + "taken\\x\\y\\a.exe");
  EXPECT_FALSE(Folder_Exists(scratch.Path() + "taken\\x"));
}

}  // namespace
}  // namespace tivolda
