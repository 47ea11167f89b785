// Whole files by narrow path in both trees, on real files in the temporary
// folder: bytes exactly as written (CR LF, NUL, bytes over 0x7F), the first
// line, appending, and nothing or false for what cannot be opened.
#include "file_bytes.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace tivolda {
namespace {

class File_Bytes : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    path_ = (std::filesystem::temp_directory_path() / ("tivolda-bytes-" + std::to_string(seed()))).string();
  }
  void TearDown() override { std::remove(path_.c_str()); }
  std::string path_;
};

TEST_F(File_Bytes, WrittenBytesReadBackExactlyAndAppendsGoAtTheEnd) {
  std::string bytes("line\r\n\0\xCB\xB9\x1A\n", 11);
  for (int i = 0; i < 100000; ++i) bytes += static_cast<char>(i % 251);
  ASSERT_TRUE(Write_File_Bytes(path_, bytes));
  EXPECT_EQ(Read_File_Bytes(path_), bytes);
  ASSERT_TRUE(Append_File_Bytes(path_, "tail"));
  EXPECT_EQ(Read_File_Bytes(path_), bytes + "tail");
  ASSERT_TRUE(Write_File_Bytes(path_, ""));
  EXPECT_EQ(Read_File_Bytes(path_), "") << "a write replaces what was there";
  EXPECT_TRUE(File_Exists(path_));
}

TEST_F(File_Bytes, TheFirstLineEndsAtEitherLineBreak) {
  const struct {
    std::string bytes, line;
  } cases[] = {
      {"", ""},          {"abc", "abc"},         {"abc\r\ndef", "abc"}, {"abc\ndef", "abc"},
      {"\r\nabc", ""},   {"a\rb\nc", "a"},      {std::string("a\0b\n", 4), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Write_File_Bytes(path_, c.bytes));
    EXPECT_EQ(Read_First_Line(path_), c.line) << c.bytes;
  }
}

TEST_F(File_Bytes, WhatCannotBeOpenedIsNothing) {
  const std::string missing = path_ + ".missing";
  EXPECT_FALSE(Read_File_Bytes(missing));
  EXPECT_EQ(Read_First_Line(missing), "");
  EXPECT_FALSE(File_Exists(missing));
  EXPECT_FALSE(Append_File_Bytes(missing, "x")) << "appending needs the file there";
  EXPECT_FALSE(File_Exists(missing));
  const std::string in_missing_folder = (std::filesystem::path(missing) / "a.txt").string();
  EXPECT_FALSE(Write_File_Bytes(in_missing_folder, "x"));
}

}  // namespace
}  // namespace tivolda
