// Files by number, the temporary folder and the message requester.
#include "wine_support.hpp"

#include <gtest/gtest.h>

namespace pblib::testing {
namespace {

struct Files : ::testing::Test {
  Library lib;
  std::wstring path = lib.Get_Temporary_Directory() + L"pblib 文件 " + std::to_wstring(GetCurrentProcessId()) + L".bin";
  void TearDown() override { DeleteFileW(path.c_str()); }
};

TEST_F(Files, TheTemporaryFolderExistsAndEndsWithABackslash) {
  const std::wstring folder = lib.Get_Temporary_Directory();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), L'\\');
  EXPECT_EQ(lib.File_Size(folder), -2);
}

TEST_F(Files, CreateWritesTheBytesAndEmptiesAnOldFile) {
  const char data[] = "0123456789";
  ASSERT_NE(lib.Create_File(1, path), 0);
  EXPECT_EQ(lib.Write_Data(1, data, 10), 10);
  lib.Close_File(1);
  EXPECT_EQ(lib.Is_File(1), 0);
  EXPECT_EQ(lib.File_Size(path), 10);
  ASSERT_NE(lib.Create_File(1, path), 0);
  EXPECT_EQ(lib.Write_Data(1, data, 3), 3);
  lib.Close_File(1);
  EXPECT_EQ(lib.File_Size(path), 3);

  const Number f = lib.Read_File(Any, path);
  ASSERT_GT(f, Max_Object_Number);
  EXPECT_EQ(lib.Lof(f), 3);
  char back[8] = {};
  EXPECT_EQ(lib.Read_Data(f, back, sizeof back), 3);
  EXPECT_STREQ(back, "012");
  EXPECT_EQ(lib.Eof(f), 1);
  lib.Close_File(f);

  EXPECT_EQ(lib.Delete_File(path), 1);
  EXPECT_EQ(lib.File_Size(path), -1);
  EXPECT_EQ(lib.Delete_File(path), 0);
  EXPECT_EQ(lib.Read_File(2, path), 0) << "missing";
  EXPECT_EQ(lib.Is_File(2), 0);
}

TEST_F(Files, StringsGoOutAndComeBackInEachFormat) {
  const Number formats[] = {kPB_Ascii, kPB_UTF8, kPB_Unicode};
  for (Number format : formats) {
    ASSERT_NE(lib.Create_File(0, path), 0);
    lib.Write_String_N(0, L"第一行", format);
    lib.Write_String(0, L"second\r", format);
    lib.Write_String(0, L"last", format);
    lib.Close_File(0);
    ASSERT_NE(lib.Open_File(0, path), 0);
    EXPECT_EQ(lib.Read_String(0, format), L"第一行") << format;
    EXPECT_EQ(lib.Read_String(0, format), L"second") << format;
    EXPECT_EQ(lib.Eof(0), 0);
    EXPECT_EQ(lib.Read_String(0, format), L"last") << format;
    EXPECT_EQ(lib.Eof(0), 1);
    lib.Close_File(0);
  }
  ASSERT_NE(lib.Read_File(0, path), 0);
  char bytes[4] = {};
  lib.Read_Data(0, bytes, 4);
  EXPECT_EQ(std::string(bytes, 4), std::string("\x2C\x7B\x00\x4E", 4)) << "UTF-16 little-endian";
  lib.Close_File(0);
}

TEST(Requester, ShowsTitleAndTextAndGivesTheAnswer) {
  Library lib;
  const struct {
    Number flags;
    int button;
    Number answer;
  } cases[] = {
      {kPB_MessageRequester_Ok, IDOK, 1},
      {kPB_MessageRequester_YesNo, IDNO, kPB_MessageRequester_No},
      {kPB_MessageRequester_YesNoCancel | kPB_MessageRequester_Info, IDCANCEL, kPB_MessageRequester_Cancel},
  };
  for (const auto& c : cases) {
    std::wstring text;
    Box_Answerer answer(GetCurrentThreadId(), c.button, [&](HWND box) {
      for (HWND child : Child_Windows(box, L"Static"))
        if (!Text_Of(child).empty()) text = Text_Of(child);
    });
    EXPECT_EQ(lib.Message_Requester(L"Error", L"Can't open DirectX or no sound card is available", c.flags), c.answer);
    EXPECT_EQ(answer.Title(), L"Error");
    EXPECT_EQ(text, L"Can't open DirectX or no sound card is available");
  }
}

}  // namespace
}  // namespace pblib::testing
