#include "ansi_text.hpp"
#include "scrambler.hpp"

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

TEST(AnsiText, ChineseSettingSurvivesScramblingThroughTheCodePage) {
  const std::wstring value = L"d:\\游戏\\斯诺克台球 (v2)=【正式版】";
  const std::string ansi = To_Ansi(value);
  const std::string stored = Scramble_Value(ansi);
  EXPECT_EQ(stored.size(), ansi.size() * 2);
  EXPECT_EQ(stored.find_first_not_of(kScrambleAlphabet), std::string::npos);
  EXPECT_EQ(From_Ansi(Unscramble_Value(stored)), value);
}

}  // namespace
}  // namespace tivolda
