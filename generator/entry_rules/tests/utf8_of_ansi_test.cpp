#include "utf8_of_ansi.hpp"

#include <gtest/gtest.h>

namespace tivolda {
namespace {

TEST(Utf8OfAnsi, ConvertsCodePage936TextAndRefusesBrokenSequences) {
  struct Case {
    std::string ansi;
    std::optional<std::string> utf8;
  };
  const Case cases[] = {
      {"", std::string()},
      {"C:\\games\\a.swf", std::string("C:\\games\\a.swf")},
      // 斯诺克台球 and 游戏: the trail byte 5C of 诺 is no separator.
      {"\xCB\xB9\xC5\xB5\xBF\xCB\xCC\xA8\xC7\xF2", std::string("斯诺克台球")},
      {"D:\\\xD3\xCE\xCF\xB7\\x", std::string("D:\\游戏\\x")},
      {"\xD5\x5C", std::string("誠")},
      {"\x81", std::nullopt},          // a lead byte without its trail byte
      {"x\xB9", std::nullopt},         // the same at the end of a longer text
      {"\x81 b", std::nullopt},        // a lead byte before a byte that trails nothing
      {"\xD3\xCE\xCF", std::nullopt},  // one whole character, then half of one
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8_Of_Ansi(c.ansi), c.utf8) << c.ansi;
}

TEST(AnsiOfUtf8, GivesCodePage936TextWithAQuestionMarkForWhatItLacks) {
  struct Case {
    std::string utf8;
    std::string ansi;
  };
  const Case cases[] = {
      {"", ""},
      {"Wait_Time", "Wait_Time"},
      {"广告过度时间", "\xB9\xE3\xB8\xE6\xB9\xFD\xB6\xC8\xCA\xB1\xBC\xE4"},
      {"网站名称 / 生成标题", "\xCD\xF8\xD5\xBE\xC3\xFB\xB3\xC6 / \xC9\xFA\xB3\xC9\xB1\xEA\xCC\xE2"},
      {"游戏กx", "\xD3\xCE\xCF\xB7?x"},  // a Thai letter
  };
  for (const auto& c : cases) EXPECT_EQ(Ansi_Of_Utf8(c.utf8), c.ansi) << c.utf8;
}

}  // namespace
}  // namespace tivolda
