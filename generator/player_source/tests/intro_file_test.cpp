#include "intro_file.hpp"
#include "scratch_folder.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace tivolda {
namespace {

using testing::Put_Bytes;
using testing::Read_Bytes;
using testing::Scratch_Folder;

// Code page 936: 【斯诺克台球】, 斯诺克台球, 游戏.
#define BRACKETED "\xA1\xBE\xCB\xB9\xC5\xB5\xBF\xCB\xCC\xA8\xC7\xF2\xA1\xBF"
#define SNOOKER "\xCB\xB9\xC5\xB5\xBF\xCB\xCC\xA8\xC7\xF2"
#define GAMES "\xD3\xCE\xCF\xB7"

TEST(PrepareIntroFile, SingleBuildWritesTheFieldUnchangedIntoTheTemporaryFolder) {
  Scratch_Folder games, temp;
  Temp_Intro_Files written;
  const std::string texts[] = {"<html>" SNOOKER "</html>\r\nline two", "", "no line end"};
  for (const auto& text : texts) {
    const std::string path =
        Prepare_Intro_File(Build_Mode::Single, games.File("a.b.swf"), "a.b", text, temp.Folder(), written);
    EXPECT_EQ(path, temp.Folder() + "a.b.htm");
    EXPECT_EQ(Read_Bytes(path), text);
  }
  // Written three times, remembered once.
  ASSERT_EQ(written.Paths().size(), 1u);
  EXPECT_EQ(written.Paths()[0], temp.Folder() + "a.b.htm");
}

TEST(PrepareIntroFile, BatchBuildUsesTheFileBesideTheGameUntouched) {
  Scratch_Folder games, temp;
  Temp_Intro_Files written;
  const std::string beside = games.File(GAMES ".htm");
  Put_Bytes(beside, BRACKETED " more\r\nsecond line");
  const std::string path =
      Prepare_Intro_File(Build_Mode::Batch, games.File(GAMES ".swf"), GAMES, "row title", temp.Folder(), written);
  EXPECT_EQ(path, beside);
  EXPECT_EQ(Read_Bytes(beside), BRACKETED " more\r\nsecond line");
  EXPECT_TRUE(written.Paths().empty());
  EXPECT_FALSE(std::ifstream(temp.File(GAMES ".htm")).good());
  // Its bracketed title wins over an edited row title.
  EXPECT_EQ(Batch_Title(path, "edited"), SNOOKER);
}

TEST(PrepareIntroFile, BatchBuildWithoutAFileBesideWritesTheRowTitle) {
  Scratch_Folder games, temp;
  Temp_Intro_Files written;
  const std::string path =
      Prepare_Intro_File(Build_Mode::Batch, games.File("a.b.swf"), "a.b", SNOOKER, temp.Folder(), written);
  EXPECT_EQ(path, temp.Folder() + "a.b.htm");
  EXPECT_EQ(Read_Bytes(path), SNOOKER);
  EXPECT_EQ(written.Paths(), std::vector<std::string>{path});
  EXPECT_EQ(Batch_Title(path, SNOOKER), SNOOKER);
}

TEST(BatchTitle, FallsBackToTheRowTitle) {
  Scratch_Folder folder;
  struct Case { std::string first_line; std::string title; };
  const Case cases[] = {
      {BRACKETED, SNOOKER},
      {"\xA1\xBF" "x" "\xA1\xBE", "row"},  // 】 before 【
      {"\xA1\xBE\xA1\xBF", "row"},          // 【】
      {"plain text", "row"},
  };
  for (const auto& c : cases) {
    const std::string path = folder.File("intro.htm");
    Put_Bytes(path, c.first_line + "\r\n" BRACKETED);
    EXPECT_EQ(Batch_Title(path, "row"), c.title) << c.first_line;
  }
  EXPECT_EQ(Batch_Title(folder.File("none.htm"), "row"), "row");
}

TEST(PrepareIntroFile, AFileThatCannotBeWrittenIsNotRemembered) {
  Scratch_Folder games;
  Temp_Intro_Files written;
  const std::string missing_temp = games.File_In_Missing_Folder() + "\\";
  Prepare_Intro_File(Build_Mode::Single, games.File("a.swf"), "a", "text", missing_temp, written);
  EXPECT_TRUE(written.Paths().empty());
}

}  // namespace
}  // namespace tivolda
