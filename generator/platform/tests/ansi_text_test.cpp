// A setting in Chinese keeps its characters through the ANSI code page and
// the settings file's scrambling.
#include "ansi_text.hpp"
#include "scrambler.hpp"

#include <gtest/gtest.h>
#include <windows.h>

namespace tivolda {
namespace {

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
