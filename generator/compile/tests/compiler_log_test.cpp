/*
 * Checks the text made from a compiler's log: the first three lines are dropped, the rest gets CR
 * LF line ends and is set between a fixed opening and closing. Most cases pass the log as a
 * string; the last test reads it from a file and then from a path where none exists.
 */
#include "compiler_log.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace tivolda {
namespace {

const std::string kOpening =
    "\r\n******************************************\r\n"
    "             Tivolda\xC9\xFA\xB3\xC9\xC6\xF7\r\n";
const std::string kClosing = "\r\n     **********  ( Over )  **********     \r\n\r\n\r\n";

TEST(CompilerLog, FrameHasTheExactShape) {
  // Line break 2, stars 42, line break 2, blanks 13, name 13 bytes, line break 2: 74 bytes in all.
  EXPECT_EQ(kOpening.size(), 2 + 42 + 2 + 13 + 13 + 2u);
  EXPECT_EQ(Framed_Compiler_Log(""), kOpening + kClosing);
}

TEST(CompilerLog, DropsTheFirstThreeLinesAndFramesTheRest) {
  struct Case { const char* log; std::string body; };
  const Case cases[] = {
      {"", ""},
      {"one\r\n", ""},
      {"one\r\ntwo\r\nthree\r\n", ""},
      {"one\r\ntwo\r\nthree", ""},
      {"one\r\ntwo\r\nthree\r\nfour", "four\r\n"},
      {"h1\r\nh2\r\nh3\r\nLine 7: Syntax error.\r\n\r\n- Feel free!\r\n",
       "Line 7: Syntax error.\r\n\r\n- Feel free!\r\n"},
      // LF alone and CR alone end lines as well; the output box gets CR LF.
      {"h1\nh2\rh3\r\nfour\nfive\rsix", "four\r\nfive\r\nsix\r\n"},
      // Code page 936 text passes unchanged: 编译器 B1E0 D2EB C6F7.
      {"a\r\nb\r\nc\r\n\xB1\xE0\xD2\xEB\xC6\xF7 OK\r\n", "\xB1\xE0\xD2\xEB\xC6\xF7 OK\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Framed_Compiler_Log(c.log), kOpening + c.body + kClosing) << c.log;
}

TEST(CompilerLog, ReadsTheLogFileAndFramesNothingWhenItIsMissing) {
  const std::string path = ::testing::TempDir() + "compiler_log_test.log";
  std::string long_log = "PureBasic 4.x\r\nCompiling\r\nLoading\r\n";
  std::string body;
  // Makes a log of over 38,000 bytes, so that a reader stopping after a first small block would
  // fail.
  for (int i = 0; i < 2000; ++i) {
    const std::string line = "Line " + std::to_string(i) + ": message";
    long_log += line + "\r\n";
    body += line + "\r\n";
  }
  {
    // The inner scope closes the stream, so the whole text is on disk before it is read.
    std::ofstream file(path, std::ios::binary);
    file << long_log;
  }
  EXPECT_EQ(Read_Compiler_Log(path), kOpening + body + kClosing);
  std::remove(path.c_str());
  EXPECT_EQ(Read_Compiler_Log(path), kOpening + kClosing);
}

}  // namespace
}  // namespace tivolda
