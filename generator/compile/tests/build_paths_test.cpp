/*
 * Checks how the paths of a build follow from the game's path, the output mode, the output folder
 * and the id, without touching the disk. Each derivation gets a recorder's callback in place of
 * real folder creation; the tests then compare the returned paths and the levels the callback was
 * asked for. The splitting of an output folder into levels is also tested directly. Paths are ANSI
 * bytes, among them double-byte characters whose second byte equals "\".
 */
#include "build_paths.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tivolda {
namespace {

// Code page 936: 游戏 D3CE CFB7; 誠 D55C and 運 DF5C end in the byte of "\".
#define GAMES "\xD3\xCE\xCF\xB7"
// Kept as a literal of its own: escapes are read before neighbouring literals are joined, so text
// placed after the macro cannot become part of the hex escape.
#define SINCERE "\xD5\x5C"
#define TRANSPORT "\xDF\x5C"

// Records the levels it is asked for; fails from the given call on.
struct Folder_Recorder {
  // Holds the levels in the order of the calls, a refused one included.
  std::vector<std::string> asked;
  // The first call to be refused, counted from 1; the default is far above the number of levels
  // used here.
  std::size_t fail_from = 1000;
  // The returned function points back at this recorder, which must therefore outlive it and stay
  // in place.
  Make_Folder_Level Maker() {
    return [this](const std::string& level) {
      asked.push_back(level);
      // The level is already recorded when the count is compared: with fail_from 2 the first call
      // gives 1 < 2, true, and the second 2 < 2, false.
      return asked.size() < fail_from;
    };
  }
};

TEST(BuildPaths, IntermediateFilesBesideTheGameAndProgramInBothModes) {
  struct Case {
    const char* game;
    Output_Mode mode;
    const char* output_folder;
    const char* id;
    Build_Paths expected;
  };
  const Case cases[] = {
      {"C:\\games\\a.b.swf", Output_Mode::Same_As_Source, "C:\\Release\\", "a.b",
       {"C:\\games\\a.b.pb", "C:\\games\\a.b.make.bat", "C:\\games\\a.b.log", "C:\\games\\a.b.rc",
        "C:\\games\\a.b.exe", "C:\\games\\", "C:\\games\\"}},
      {"C:\\games\\snooker.swf", Output_Mode::Same_As_Source, "", "snooker",
       {"C:\\games\\snooker.pb", "C:\\games\\snooker.make.bat", "C:\\games\\snooker.log",
        "C:\\games\\snooker.rc", "C:\\games\\snooker.exe", "C:\\games\\", "C:\\games\\"}},
      // The default output folder already ends in "\": the separator doubles.
      {"C:\\games\\a.b.swf", Output_Mode::Output_Folder, "C:\\Release\\", "a.b",
       {"C:\\games\\a.b.pb", "C:\\games\\a.b.make.bat", "C:\\games\\a.b.log", "C:\\games\\a.b.rc",
        "C:\\Release\\\\a.b.exe", "C:\\games\\", "C:\\Release\\\\"}},
      {"C:\\games\\a.b.swf", Output_Mode::Output_Folder, "C:\\Release", "a.b",
       {"C:\\games\\a.b.pb", "C:\\games\\a.b.make.bat", "C:\\games\\a.b.log", "C:\\games\\a.b.rc",
        "C:\\Release\\a.b.exe", "C:\\games\\", "C:\\Release\\"}},
      // Blanks, "&" and "%" are plain characters of a path.
      {"D:\\my games & 100%\\x & y%.swf", Output_Mode::Output_Folder, "E:\\out put", "x & y%",
       {"D:\\my games & 100%\\x & y%.pb", "D:\\my games & 100%\\x & y%.make.bat",
        "D:\\my games & 100%\\x & y%.log", "D:\\my games & 100%\\x & y%.rc",
        "E:\\out put\\x & y%.exe", "D:\\my games & 100%\\", "E:\\out put\\"}},
      // A "." in a folder name is not the file's; a name without one gets one.
      {"C:\\a.b\\game", Output_Mode::Same_As_Source, "", "game",
       {"C:\\a.b\\game.pb", "C:\\a.b\\game.make.bat", "C:\\a.b\\game.log", "C:\\a.b\\game.rc",
        "C:\\a.b\\game.exe", "C:\\a.b\\", "C:\\a.b\\"}},
      // The trail byte of 誠 is no separator.
      {"C:\\" GAMES "\\" SINCERE ".swf", Output_Mode::Output_Folder, "C:\\" TRANSPORT, SINCERE,
       {"C:\\" GAMES "\\" SINCERE ".pb", "C:\\" GAMES "\\" SINCERE ".make.bat",
        "C:\\" GAMES "\\" SINCERE ".log", "C:\\" GAMES "\\" SINCERE ".rc",
        "C:\\" TRANSPORT "\\" SINCERE ".exe", "C:\\" GAMES "\\", "C:\\" TRANSPORT "\\"}},
      {"C:\\" SINCERE, Output_Mode::Same_As_Source, "", SINCERE,
       {"C:\\" SINCERE ".pb", "C:\\" SINCERE ".make.bat", "C:\\" SINCERE ".log",
        "C:\\" SINCERE ".rc", "C:\\" SINCERE ".exe", "C:\\", "C:\\"}},
  };
  for (const Case& c : cases) {
    // A new recorder for each case, so that the check for an empty list below is not upset by
    // levels from an earlier case.
    Folder_Recorder folders;
    const Build_Paths paths = Derive_Build_Paths(c.game, c.mode, c.output_folder, c.id, folders.Maker());
    EXPECT_EQ(paths.player_source, c.expected.player_source) << c.game;
    EXPECT_EQ(paths.batch_file, c.expected.batch_file) << c.game;
    EXPECT_EQ(paths.log, c.expected.log) << c.game;
    EXPECT_EQ(paths.resource_script, c.expected.resource_script) << c.game;
    EXPECT_EQ(paths.program, c.expected.program) << c.game;
    EXPECT_EQ(paths.game_folder, c.expected.game_folder) << c.game;
    EXPECT_EQ(paths.program_folder, c.expected.program_folder) << c.game;
    // Beside its source the program needs no new folder, so the callback must not be called, even
    // where the case names an output folder.
    if (c.mode == Output_Mode::Same_As_Source) {
      EXPECT_TRUE(folders.asked.empty()) << c.game;
    }
  }
}

TEST(BuildPaths, OutputFolderLevelsParentsFirst) {
  struct Case { const char* folder; std::vector<std::string> levels; };
  // A drive, a leading "\" and a server with its share are roots and give no level. A separator at
  // the end adds none either, and a doubled one makes no empty level but stays in the longer path:
  // "D:\a\\b\" gives "D:\a" and "D:\a\\b".
  const Case cases[] = {
      {"C:\\Release\\", {"C:\\Release"}},
      {"C:\\Release", {"C:\\Release"}},
      {"D:\\out\\one level\\two & 100%\\three",
       {"D:\\out", "D:\\out\\one level", "D:\\out\\one level\\two & 100%",
        "D:\\out\\one level\\two & 100%\\three"}},
      {"D:\\a\\\\b\\", {"D:\\a", "D:\\a\\\\b"}},
      {"C:\\", {}},
      {"C:", {}},
      {"", {}},
      {"\\\\server\\share\\out\\x", {"\\\\server\\share\\out", "\\\\server\\share\\out\\x"}},
      {"\\\\server\\share", {}},
      {"\\out\\x", {"\\out", "\\out\\x"}},
      {"out\\x", {"out", "out\\x"}},
      {"C:\\" TRANSPORT "\\" SINCERE, {"C:\\" TRANSPORT, "C:\\" TRANSPORT "\\" SINCERE}},
  };
  for (const Case& c : cases) EXPECT_EQ(Output_Folder_Levels(c.folder), c.levels) << c.folder;
}

TEST(BuildPaths, OutputFolderModeCreatesLevelsAndStopsAtTheFirstFailure) {
  Folder_Recorder all;
  Derive_Build_Paths("C:\\g\\a.swf", Output_Mode::Output_Folder, "D:\\x\\y\\z", "a", all.Maker());
  EXPECT_EQ(all.asked, (std::vector<std::string>{"D:\\x", "D:\\x\\y", "D:\\x\\y\\z"}));

  Folder_Recorder failing;
  // "D:\x" is granted and "D:\x\y" refused, so "D:\x\y\z" must not be asked for.
  failing.fail_from = 2;
  const Build_Paths paths = Derive_Build_Paths("C:\\g\\a.swf", Output_Mode::Output_Folder,
                                               "D:\\x\\y\\z", "a", failing.Maker());
  EXPECT_EQ(failing.asked, (std::vector<std::string>{"D:\\x", "D:\\x\\y"}));
  // A refused level does not change the result: the program path still names the full output
  // folder.
  EXPECT_EQ(paths.program, "D:\\x\\y\\z\\a.exe");
}

}  // namespace
}  // namespace tivolda
