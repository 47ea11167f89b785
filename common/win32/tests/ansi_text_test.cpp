// The text crossings under Wine in the Chinese locale: code page 936 bytes
// both ways, the exact conversion's refusals, UTF-8 both ways.
#include "ansi_text.hpp"

#include <gtest/gtest.h>
#include <windows.h>

namespace tivolda {
namespace {

TEST(AnsiText, ExactConversionRefusesCharactersWithoutAnAnsiForm) {
  EXPECT_EQ(To_Ansi_Exactly(L""), std::string());
  EXPECT_EQ(To_Ansi_Exactly(L"D:\\游戏\\誠 & 运动.swf"), To_Ansi(L"D:\\游戏\\誠 & 运动.swf"));
  for (const wchar_t* text : {L"😀.swf", L"한국.swf", L"游戏😀"})
    EXPECT_FALSE(To_Ansi_Exactly(text).has_value()) << To_Ansi(text);
}

TEST(AnsiText, SystemCodePageIsChinese) { EXPECT_EQ(GetACP(), 936u); }

TEST(AnsiText, ChineseTextInCodePage936Bytes) {
  EXPECT_EQ(To_Ansi(L"斯诺克台球"), "\xCB\xB9\xC5\xB5\xBF\xCB\xCC\xA8\xC7\xF2");
  EXPECT_EQ(From_Ansi("\xA1\xBE\xA1\xBF"), L"【】");
  EXPECT_EQ(To_Ansi(L""), "");
  EXPECT_EQ(From_Ansi(""), L"");
}

TEST(AnsiText, Utf8BothWaysWithCharactersOutsideTheCodePage) {
  const struct {
    const wchar_t* wide;
    const char* utf8;
  } cases[] = {
      {L"", ""},
      {L"C:\\a b.swf", "C:\\a b.swf"},
      {L"游戏", "\xE6\xB8\xB8\xE6\x88\x8F"},
      {L"😀", "\xF0\x9F\x98\x80"},  // a surrogate pair
  };
  for (const auto& c : cases) {
    EXPECT_EQ(To_Utf8(c.wide), c.utf8);
    EXPECT_EQ(From_Utf8(c.utf8), c.wide);
  }
  EXPECT_EQ(From_Utf8("a\xFF"), L"a\xFFFD");
}

}  // namespace
}  // namespace tivolda
