#include <gtest/gtest.h>

#include "dialogs.hpp"

namespace tivolda {
namespace {

using namespace std::string_literals;

TEST(DialogFilter, PairsBecomeZeroEndedPartsWithAFinalZero) {
  struct Case {
    const wchar_t* bar_text;
    std::wstring expected;
  };
  const Case cases[] = {
      {L"图标文件(*.ico)|*.ico", L"图标文件(*.ico)\0*.ico\0\0"s},
      {L"Flash文件(*.swf)|*.swf|全部(*.*)|*.*", L"Flash文件(*.swf)\0*.swf\0全部(*.*)\0*.*\0\0"s},
      // One part alone is both the description and the pattern.
      {L"SkinMagic.dll", L"SkinMagic.dll\0SkinMagic.dll\0\0"s},
  };
  for (const Case& c : cases) EXPECT_EQ(Dialog_Filter_Of(c.bar_text), c.expected) << c.bar_text;
}

}  // namespace
}  // namespace tivolda
