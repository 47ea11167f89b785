// Field layout with fixed fake device fonts: line breaks, alignment,
// margins, indents, leading, auto size, tabs, bullets, passwords and
// scrolling, checked to the twip. At 16 pixels (320 twips) the fake face
// has ascent 240, descent 80; 'a' advances 160, ' ' 80, ideographs 320.
#include <gtest/gtest.h>

#include "edit_text.hpp"
#include "fake_device_fonts.hpp"
#include "format_matching.hpp"
#include "text_layout.hpp"

namespace tivolda::flash {
namespace {

using testing::Fake_Device_Fonts;
using testing::Fmt;

Text_Format Sans16() {
  Text_Format f;
  f.font = "_sans";
  f.size = 320;
  return f;
}

// A field whose text area (inside the 2-pixel gutters) is `inner` twips wide.
Field_Settings Field(double inner, bool wrap = false, std::int32_t height = 2000) {
  Field_Settings s;
  s.bounds = {0, static_cast<std::int32_t>(inner + 80), 0, height};
  s.word_wrap = wrap;
  s.multiline = true;
  return s;
}

Text_Layout Lay(const Styled_Text& text, const Field_Settings& settings) {
  static Fake_Device_Fonts fonts;
  return Layout_Text(text, settings, Font_Lookup{}, &fonts);
}

Styled_Text Text(const std::u16string& s, const Format_Change& change = {}) {
  Text_Format f = Sans16();
  change.Apply_To(f);
  return Plain_Text(s, f);
}

std::vector<double> Glyph_Xs(const Laid_Line& line) {
  std::vector<double> xs;
  for (const Laid_Glyph& g : line.glyphs) xs.push_back(g.x);
  return xs;
}

struct Line_Want {
  std::size_t begin, end;
  double x, width, top;
};

struct Layout_Case {
  const char* name;
  std::u16string text;
  Fmt format;
  double inner;
  bool wrap;
  std::vector<Line_Want> lines;
};

class Layout_Test : public ::testing::TestWithParam<Layout_Case> {};

TEST_P(Layout_Test, Lines) {
  const Layout_Case& c = GetParam();
  const Text_Layout layout = Lay(Text(c.text, c.format.c), Field(c.inner, c.wrap));
  ASSERT_EQ(layout.lines.size(), c.lines.size());
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(layout.lines[i].begin, c.lines[i].begin);
    EXPECT_EQ(layout.lines[i].end, c.lines[i].end);
    EXPECT_DOUBLE_EQ(layout.lines[i].x, c.lines[i].x);
    EXPECT_DOUBLE_EQ(layout.lines[i].width, c.lines[i].width);
    EXPECT_DOUBLE_EQ(layout.lines[i].top, c.lines[i].top);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Breaking_And_Alignment, Layout_Test,
    ::testing::Values(
        Layout_Case{"one_line_starts_inside_the_gutter", u"ab", Fmt(), 1920, false, {{0, 2, 40, 320, 40}}},
        Layout_Case{"right", u"ab", Fmt().align(Align::Right), 1920, false, {{0, 2, 1640, 320, 40}}},
        Layout_Case{"centre", u"ab", Fmt().align(Align::Center), 1920, false, {{0, 2, 840, 320, 40}}},
        Layout_Case{"justify_leaves_a_last_line_alone", u"ab", Fmt().align(Align::Justify), 1920, false,
                    {{0, 2, 40, 320, 40}}},
        Layout_Case{"wraps_after_white_space", u"aa aa aa", Fmt(), 800, true, {{0, 6, 40, 720, 40}, {6, 8, 40, 320, 360}}},
        Layout_Case{"a_word_wider_than_the_line_breaks_inside", u"aaaaaaa", Fmt(), 800, true,
                    {{0, 5, 40, 800, 40}, {5, 7, 40, 320, 360}}},
        Layout_Case{"ideographs_break_anywhere", u"\u4E2D\u6587\u4E2D\u6587\u4E2D", Fmt(), 800, true,
                    {{0, 2, 40, 640, 40}, {2, 4, 40, 640, 360}, {4, 5, 40, 320, 680}}},
        Layout_Case{"closing_punctuation_does_not_start_a_line", u"\u4E2D\u6587\u3002", Fmt(), 640, true,
                    {{0, 1, 40, 320, 40}, {1, 3, 40, 640, 360}}},
        Layout_Case{"breaks_after_a_hyphen", u"aa-aa", Fmt(), 700, true, {{0, 3, 40, 480, 40}, {3, 5, 40, 320, 360}}},
        Layout_Case{"no_wrap_keeps_one_line", u"aa aa aa", Fmt(), 800, false, {{0, 8, 40, 1120, 40}}},
        Layout_Case{"paragraphs_and_leading", u"a\rb\r", Fmt().leading(100), 1920, false,
                    {{0, 1, 40, 160, 40}, {2, 3, 40, 160, 460}, {4, 4, 40, 0, 880}}},
        Layout_Case{"first_line_indent_and_left_margin", u"aa aa aa", Fmt().left_margin(100).indent(60), 900, true,
                    {{0, 6, 200, 720, 40}, {6, 8, 140, 320, 360}}},
        Layout_Case{"negative_indent", u"aa aa", Fmt().left_margin(200).indent(-100), 1920, false,
                    {{0, 5, 140, 720, 40}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Text_Layout, MarginsNarrowTheLineForAlignment) {
  const Text_Layout layout =
      Lay(Text(u"ab", Fmt().align(Align::Right).left_margin(100).indent(60).c), Field(1920));
  Styled_Text t = Text(u"ab", Fmt().align(Align::Right).left_margin(100).indent(60).c);
  t.Apply(0, 2, [] { Format_Change c; c.right_margin = 200; return c; }());
  const Text_Layout right_margin = Lay(t, Field(1920));
  // Available: 1920 - 100 - 60 - 200 = 1560; the line starts at 40 + 160 + (1560 - 320).
  EXPECT_DOUBLE_EQ(right_margin.lines[0].x, 1440);
  EXPECT_DOUBLE_EQ(layout.lines[0].x, 1640);
}

TEST(Text_Layout, JustifySpreadsTheSpacesOfWrappedLines) {
  const Text_Layout layout = Lay(Text(u"aa aa aa", Fmt().align(Align::Justify).c), Field(800, true));
  ASSERT_EQ(layout.lines.size(), 2u);
  // Line 1 "aa aa " is 720 wide: its one inner space takes the 80 left over.
  EXPECT_EQ(Glyph_Xs(layout.lines[0]), (std::vector<double>{40, 200, 360, 520, 680, 840}));
  EXPECT_EQ(Glyph_Xs(layout.lines[1]), (std::vector<double>{40, 200}));
}

TEST(Text_Layout, TallestGlyphSetsTheLine) {
  Styled_Text t = Text(u"ab");
  t.Apply(1, 2, Fmt().size_px(32).c);
  const Text_Layout layout = Lay(t, Field(1920));
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(layout.lines[0].ascent, 480);
  EXPECT_DOUBLE_EQ(layout.lines[0].descent, 160);
  EXPECT_DOUBLE_EQ(layout.lines[0].baseline(), 520);
  EXPECT_DOUBLE_EQ(layout.text_height, 640);
  EXPECT_DOUBLE_EQ(layout.text_width, 160 + 320);
}

TEST(Text_Layout, DeviceMetricsAreWholePixels) {
  // 12 pixels: 768 * 240 / 1024 = 180 twips = 9 px; 256 * 240 / 1024 = 3 px. 13 pixels: 9.75 -> 10, 3.25 -> 3.
  const Text_Layout twelve = Lay(Text(u"a", Fmt().size_px(12).c), Field(1920));
  EXPECT_DOUBLE_EQ(twelve.lines[0].ascent, 180);
  EXPECT_DOUBLE_EQ(twelve.lines[0].descent, 60);
  const Text_Layout thirteen = Lay(Text(u"a", Fmt().size_px(13).c), Field(1920));
  EXPECT_DOUBLE_EQ(thirteen.lines[0].ascent, 200);
  EXPECT_DOUBLE_EQ(thirteen.lines[0].descent, 60);
}

struct Auto_Size_Case {
  const char* name;
  Auto_Size mode;
  bool wrap;
  Rect want;
};

class Auto_Size_Test : public ::testing::TestWithParam<Auto_Size_Case> {};

TEST_P(Auto_Size_Test, FitsTheText) {
  Field_Settings s;
  s.bounds = {100, 300, 100, 200};
  s.auto_size = GetParam().mode;
  s.word_wrap = GetParam().wrap;
  const Text_Layout layout = Lay(Text(GetParam().wrap ? u"a a" : u"ab"), s);
  EXPECT_EQ(layout.bounds, GetParam().want);
  EXPECT_DOUBLE_EQ(layout.lines[0].x, layout.bounds.x_min + 40);
  EXPECT_DOUBLE_EQ(layout.lines[0].top, layout.bounds.y_min + 40);
}

// "ab" is 320 wide and 320 high: 400 square with the gutters. "a a" wraps
// in the 120-twip text area into two lines: 640 + 80 high.
INSTANTIATE_TEST_SUITE_P(Modes, Auto_Size_Test,
                         ::testing::Values(Auto_Size_Case{"none", Auto_Size::None, false, {100, 300, 100, 200}},
                                           Auto_Size_Case{"left", Auto_Size::Left, false, {100, 500, 100, 500}},
                                           Auto_Size_Case{"right", Auto_Size::Right, false, {-100, 300, 100, 500}},
                                           Auto_Size_Case{"centre", Auto_Size::Center, false, {0, 400, 100, 500}},
                                           Auto_Size_Case{"wrapped_keeps_its_width", Auto_Size::Left, true,
                                                          {100, 300, 100, 820}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Text_Layout, PasswordShowsAnAsteriskForEveryCharacter) {
  Field_Settings s = Field(1920);
  s.password = true;
  const Text_Layout layout = Lay(Text(u"a b\t"), s);
  ASSERT_EQ(layout.lines[0].glyphs.size(), 4u);
  EXPECT_EQ(Glyph_Xs(layout.lines[0]), (std::vector<double>{40, 200, 360, 520}));
  for (const Laid_Glyph& g : layout.lines[0].glyphs) EXPECT_NE(g.shape, nullptr);
}

TEST(Text_Layout, TabsGoToTheNextStop) {
  EXPECT_EQ(Glyph_Xs(Lay(Text(u"a\tb"), Field(1920)).lines[0]), (std::vector<double>{40, 200, 760}));
  EXPECT_EQ(Glyph_Xs(Lay(Text(u"a\tb\tc", Fmt().tab_stops({400}).c), Field(1920)).lines[0]),
            (std::vector<double>{40, 200, 440, 600, 760}));
}

TEST(Text_Layout, BulletStandsBeforeTheIndentedText) {
  const Text_Layout layout = Lay(Text(u"x", Fmt().bullet().c), Field(1920));
  ASSERT_EQ(layout.lines[0].glyphs.size(), 2u);
  EXPECT_DOUBLE_EQ(layout.lines[0].glyphs[0].x, 40);   // the bullet
  EXPECT_DOUBLE_EQ(layout.lines[0].glyphs[1].x, 520);  // 1.5 em in
}

TEST(Text_Layout, LetterSpacingAndMissingCharacters) {
  EXPECT_EQ(Glyph_Xs(Lay(Text(u"aaa", [] { Format_Change c; c.letter_spacing = 40; return c; }()), Field(1920)).lines[0]),
            (std::vector<double>{40, 240, 440}));
  const Text_Layout missing = Lay(Text(u"a\uE000a"), Field(1920));
  EXPECT_EQ(Glyph_Xs(missing.lines[0]), (std::vector<double>{40, 200, 200}));
  EXPECT_EQ(missing.lines[0].glyphs[1].shape, nullptr);
}

TEST(Text_Layout, EmptyTextHasOneLineOfTheFormat) {
  const Text_Layout layout = Lay(Text(u""), Field(1920));
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(layout.text_height, 320);
  EXPECT_DOUBLE_EQ(layout.text_width, 0);
}

TEST(Text_Layout, MaxScrollIsTheLastLineThatCanBeFirst) {
  // Five lines 320 high in a 920-high text area: lines 3 and 4 fit (640).
  const Text_Layout layout = Lay(Text(u"a\ra\ra\ra\ra"), Field(1920, false, 1000));
  ASSERT_EQ(layout.lines.size(), 5u);
  EXPECT_EQ(layout.max_scroll, 3u);
  EXPECT_EQ(Lay(Text(u"a\ra"), Field(1920, false, 1000)).max_scroll, 0u);
}

TEST(Text_Layout, HugeTextStaysBounded) {
  Field_Settings s = Field(1920);
  s.auto_size = Auto_Size::Left;
  Format_Change wide;
  wide.letter_spacing = 200000;
  const Text_Layout layout = Lay(Text(std::u16string(300000, u'a'), wide), s);
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_EQ(layout.lines[0].end, 131072u);  // what is past that is left out
  EXPECT_EQ(layout.bounds.x_max, 1 << 28);  // kept from overflowing
}

}  // namespace
}  // namespace tivolda::flash
