// Whole files by UTF-16 path, on real files in a temporary folder: what is
// written reads back byte for byte, the limit and the sharing hold, and
// every failure is nothing rather than a part.
#include "whole_file.hpp"

#include <gtest/gtest.h>

#include <string>

#include "temp_folder.hpp"

namespace tivolda {
namespace {

class Whole_File : public ::testing::Test {
 protected:
  testing::Temp_Folder folder_;
};

TEST_F(Whole_File, WrittenBytesReadBackExactly) {
  std::string bytes("\r\n\0\xFF\x1A", 5);
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i * 7);
  for (const std::wstring name : {L"游戏 a.bin", L"empty.bin"}) {
    const std::string written = name == L"empty.bin" ? std::string() : bytes;
    ASSERT_TRUE(Write_File(folder_ / name, written));
    EXPECT_EQ(Read_File(folder_ / name), written);
    const auto as_bytes = Read_File_Bytes(folder_ / name);
    ASSERT_TRUE(as_bytes);
    EXPECT_EQ(std::string(as_bytes->begin(), as_bytes->end()), written);
    EXPECT_EQ(File_Size(folder_ / name), written.size());
  }
  ASSERT_TRUE(Write_File(folder_ / L"游戏 a.bin", "shorter"));
  EXPECT_EQ(Read_File(folder_ / L"游戏 a.bin"), "shorter") << "a second write replaces the file";
}

TEST_F(Whole_File, WhatCannotBeReadGivesNothing) {
  EXPECT_FALSE(Read_File(folder_ / L"missing.txt"));
  EXPECT_FALSE(Read_File(folder_.Path()));
  EXPECT_FALSE(File_Size(folder_.Path())) << "a folder has no size";
  EXPECT_FALSE(File_Size(folder_ / L"missing.txt"));
  EXPECT_FALSE(Write_File(folder_ / L"no such folder\\a.txt", "x"));

  ASSERT_TRUE(Write_File(folder_ / L"ten.txt", "0123456789"));
  EXPECT_EQ(Read_File(folder_ / L"ten.txt", {10}), "0123456789");
  EXPECT_FALSE(Read_File(folder_ / L"ten.txt", {9})) << "longer than the limit";
}

TEST_F(Whole_File, OthersWritingTheFileMeanwhileIsAllowedOnlyWhenAsked) {
  const std::wstring log = folder_ / L"log.txt";
  ASSERT_TRUE(Write_File(log, "first line\r\n"));
  const Unique_Handle writer(CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(writer);
  EXPECT_FALSE(Read_File(log)) << "others may only read while we read";
  File_Reading shared;
  shared.others_may_write = true;
  EXPECT_EQ(Read_File(log, shared), "first line\r\n");
  EXPECT_TRUE(Write_All(writer.get(), "second\r\n", 8));
  EXPECT_EQ(Read_File(log, shared), "first line\r\nsecond\r\n");
}

}  // namespace
}  // namespace tivolda
