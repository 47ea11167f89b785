#include "bracketed_title.hpp"
#include "entry_paths.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace tivolda {
namespace {

TEST(EntryPaths, SplitByTheLastBackslashAndTheLastDot) {
  struct Case { const char* path; const char* file; const char* folder; const char* base; };
  const Case cases[] = {
      {"C:\\games\\snooker.swf", "snooker.swf", "C:\\games\\", "snooker"},
      {"C:\\games\\a.b.swf", "a.b.swf", "C:\\games\\", "a.b"},
      {"C:\\games\\snooker", "snooker", "C:\\games\\", "snooker"},
      {"C:\\a.b\\game", "game", "C:\\a.b\\", "game"},
      {"C:\\a.b\\game.swf", "game.swf", "C:\\a.b\\", "game"},
      {"snooker.swf", "snooker.swf", "", "snooker"},
      {"C:\\games\\", "", "C:\\games\\", ""},
      {"C:\\games\\.swf", ".swf", "C:\\games\\", ""},
      {"D:\\游戏\\斯诺克 台球.swf", "斯诺克 台球.swf", "D:\\游戏\\", "斯诺克 台球"},
      {"", "", "", ""},
      // 誠 is C8 5C and 運 is DF 5C in code page 936: their trail byte is no "\\".
      {"C:\\\xC8\x5C\\\xDF\x5C.swf", "\xDF\x5C.swf", "C:\\\xC8\x5C\\", "\xDF\x5C"},
      {"C:\\a\xC8\x5C" "b.swf", "a\xC8\x5C" "b.swf", "C:\\", "a\xC8\x5C" "b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(File_Name_Of(c.path, Is_Cp936_Lead_Byte), c.file) << c.path;
    EXPECT_EQ(Folder_Of(c.path, Is_Cp936_Lead_Byte), c.folder) << c.path;
    EXPECT_EQ(Base_Name_Of(c.path, Is_Cp936_Lead_Byte), c.base) << c.path;
    EXPECT_EQ(Base_Name_Of(c.path), c.base) << "system code page: " << c.path;
  }
  EXPECT_EQ(Intro_File_Of("C:\\games\\snooker.swf"), "C:\\games\\snooker.htm");
  EXPECT_EQ(Intro_File_Of("C:\\games\\a.b.swf"), "C:\\games\\a.b.htm");
}

// Code page 936 bytes: 【 A1BE, 】 A1BF, 斯诺克台球, 啊 B0A1, and a character
// whose lead byte is BE or BF, so that 啊 followed by it holds A1 BE / A1 BF
// across the two characters.
#define OPEN "\xA1\xBE"
#define CLOSE "\xA1\xBF"
#define SNOOKER "\xCB\xB9\xC5\xB5\xBF\xCB\xCC\xA8\xC7\xF2"
#define FAKE_OPEN "\xB0\xA1\xBE\xC0"
#define FAKE_CLOSE "\xB0\xA1\xBF\xAA"

TEST(BracketedTitle, FindsMarksAsWholeCharacters) {
  struct Case { const char* line; const char* title; };
  const Case cases[] = {
      {OPEN SNOOKER CLOSE, SNOOKER},
      {"<b>" OPEN SNOOKER CLOSE "</b> more", SNOOKER},
      {OPEN CLOSE, ""},
      {CLOSE SNOOKER OPEN, ""},
      {CLOSE "x" OPEN "y" CLOSE, ""},  // the first 】 stands before the first 【
      {OPEN SNOOKER, ""},
      {SNOOKER CLOSE, ""},
      {"", ""},
      {OPEN "a" CLOSE "b" CLOSE, "a"},
      {OPEN "a" OPEN "b" CLOSE, "a" OPEN "b"},
      {FAKE_OPEN OPEN SNOOKER CLOSE, SNOOKER},        // neighbours read A1 BE
      {FAKE_OPEN "x" CLOSE, ""},
      {OPEN SNOOKER FAKE_CLOSE "z" CLOSE, SNOOKER FAKE_CLOSE "z"},  // neighbours read A1 BF
      {"\xA1", ""},                                   // a lone lead byte at the end
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Bracketed_Title_In(c.line, Is_Cp936_Lead_Byte), c.title) << c.line;
  }
}

class BracketedTitleFile : public ::testing::Test {
 protected:
  std::string path_ = ::testing::TempDir() + "bracketed_title_test.htm";
  void write(const std::string& bytes) {
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  void TearDown() override { std::remove(path_.c_str()); }
};

TEST_F(BracketedTitleFile, OnlyTheFirstLineCounts) {
  struct Case { const char* bytes; const char* title; };
  const Case cases[] = {
      {OPEN SNOOKER CLOSE "\r\nrest " OPEN "x" CLOSE, SNOOKER},
      {OPEN SNOOKER CLOSE "\nrest", SNOOKER},
      {OPEN SNOOKER CLOSE, SNOOKER},                    // no line break at all
      {OPEN SNOOKER "\r\n" CLOSE, ""},                  // marks on two lines
      {"\r\n" OPEN SNOOKER CLOSE, ""},                  // empty first line
      {"", ""},
  };
  for (const auto& c : cases) {
    write(c.bytes);
    EXPECT_EQ(Bracketed_Title_Of(path_), c.title) << c.bytes;
  }
  EXPECT_EQ(First_Line_Of(path_), "");
  write("abc\r\ndef");
  EXPECT_EQ(First_Line_Of(path_), "abc");
}

TEST_F(BracketedTitleFile, MissingFileGivesEmptyTitle) {
  EXPECT_EQ(Bracketed_Title_Of(path_ + ".missing"), "");
}

}  // namespace
}  // namespace tivolda
