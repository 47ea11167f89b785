// Styled text as scripts will edit it: formats applied to ranges, text
// replaced, the common format of a range; runs stay merged and exact.
#include <gtest/gtest.h>

#include "format_matching.hpp"

namespace tivolda::flash {
namespace {

using testing::Fmt;
using testing::Runs_Match;

TEST(Styled_Text, PlainTextNormalisesLineBreaks) {
  const Styled_Text s = Plain_Text(u"a\r\nb\nc\rd", Text_Format{});
  EXPECT_EQ(s.text(), u"a\r\rb\rc\rd");
  EXPECT_EQ(s.runs().size(), 1u);
}

TEST(Styled_Text, ApplySplitsAndMergesRuns) {
  Styled_Text s = Plain_Text(u"abcdef", Text_Format{});
  s.Apply(1, 3, Fmt().bold().c);
  EXPECT_TRUE(Runs_Match(s, {{"a", Fmt().bold(false)}, {"bc", Fmt().bold()}, {"def", Fmt().bold(false)}}));
  s.Apply(3, 4, Fmt().bold().c);
  EXPECT_TRUE(Runs_Match(s, {{"a", Fmt()}, {"bcd", Fmt().bold()}, {"ef", Fmt().bold(false)}}));
  s.Apply(0, 100, Fmt().bold(false).c);
  EXPECT_TRUE(Runs_Match(s, {{"abcdef", Fmt().bold(false)}}));
  s.Apply(4, 2, Fmt().bold().c);  // an empty range changes nothing
  EXPECT_EQ(s.runs().size(), 1u);
}

TEST(Styled_Text, ChangingTheFontLetsGoOfTheDefinitionsFont) {
  Text_Format base;
  base.font = "Embedded";
  base.font_id = 7;
  Styled_Text s = Plain_Text(u"ab", base);
  s.Apply(0, 1, Fmt().font("Embedded").c);
  EXPECT_EQ(s.Format_At(0).font_id, std::optional<std::uint16_t>(7));
  s.Apply(1, 2, Fmt().font("Arial").c);
  EXPECT_FALSE(s.Format_At(1).font_id.has_value());
}

TEST(Styled_Text, ReplaceKeepsTheFormatsAround) {
  Styled_Text s = Plain_Text(u"abcdef", Text_Format{});
  s.Apply(0, 6, Fmt().bold().c);
  Text_Format italic;
  italic.italic = true;
  s.Replace(2, 4, u"XYZ\n", italic);
  EXPECT_EQ(s.text(), u"abXYZ\ref");
  EXPECT_TRUE(Runs_Match(s, {{"ab", Fmt().bold()}, {"XYZ\r", Fmt().italic().bold(false)}, {"ef", Fmt().bold()}}));
  s.Replace(0, 100, u"", italic);
  EXPECT_TRUE(s.text().empty());
  EXPECT_TRUE(s.runs().empty());
  s.Replace(5, 9, u"q", italic);  // past the end: appended
  EXPECT_EQ(s.text(), u"q");
}

TEST(Styled_Text, FormatOfARangeKeepsWhatItShares) {
  Styled_Text s = Plain_Text(u"abc", Text_Format{});
  s.Apply(1, 2, Fmt().bold().size_px(20).c);
  const Format_Change mixed = s.Format_Of(0, 3);
  EXPECT_FALSE(mixed.bold.has_value());
  EXPECT_FALSE(mixed.size.has_value());
  EXPECT_EQ(mixed.font, std::optional<std::string>("Times New Roman"));
  const Format_Change one = s.Format_Of(1, 2);
  EXPECT_EQ(one.bold, std::optional<bool>(true));
  EXPECT_EQ(one.size, std::optional<std::int32_t>(400));
}

TEST(Styled_Text, FormatAtThePastTheEnd) {
  Text_Format base;
  base.size = 999;
  Styled_Text s(base);
  EXPECT_EQ(s.Format_At(0).size, 999);
  Text_Format other;
  s.Append(u"x", other);
  EXPECT_EQ(s.Format_At(5).size, other.size);
}

}  // namespace
}  // namespace tivolda::flash
