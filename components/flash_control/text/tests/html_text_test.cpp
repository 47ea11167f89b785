// The HTML subset read into styled text: each case's runs, text and formats.
#include <gtest/gtest.h>

#include "format_matching.hpp"
#include "html_text.hpp"

namespace tivolda::flash {
namespace {

using testing::Fmt;
using testing::Run_Want;

struct Html_Case {
  const char* name;
  const char* html;  // UTF-8
  Html_Options options;
  std::vector<Run_Want> runs;
};

const Html_Options kMultiline{true, false};
const Html_Options kSingleLine{false, false};
const Html_Options kCondensed{true, true};

class Html_Text_Test : public ::testing::TestWithParam<Html_Case> {};

TEST_P(Html_Text_Test, ReadsRuns) {
  const Styled_Text styled = Parse_Html(Utf16_From_Utf8(GetParam().html), Text_Format{}, GetParam().options);
  EXPECT_TRUE(testing::Runs_Match(styled, GetParam().runs));
}

INSTANTIATE_TEST_SUITE_P(
    Subset, Html_Text_Test,
    ::testing::Values(
        Html_Case{"plain", "hello", kMultiline, {{"hello", Fmt().bold(false).size_px(12).font("Times New Roman")}}},
        Html_Case{"bold_italic_underline_nest",
                  "a<b>b<i>c</i></b><u>d</u>",
                  kMultiline,
                  {{"a", Fmt().bold(false)},
                   {"b", Fmt().bold().italic(false)},
                   {"c", Fmt().bold().italic()},
                   {"d", Fmt().underline().bold(false)}}},
        Html_Case{"font_face_size_colour",
                  "<font face=\"Arial\" size=\"20\" color=\"#FF8000\">x</font>y",
                  kMultiline,
                  {{"x", Fmt().font("Arial").size_px(20).color({255, 128, 0, 255})},
                   {"y", Fmt().font("Times New Roman").size_px(12).color({0, 0, 0, 255})}}},
        Html_Case{"relative_sizes", "<font size=\"+4\">a<font size=\"-2\">b</font></font>", kMultiline,
                  {{"a", Fmt().size_px(16)}, {"b", Fmt().size_px(14)}}},
        Html_Case{"paragraphs_carry_alignment",
                  "<p align=\"center\">a</p><p align=\"right\">b</p>",
                  kMultiline,
                  {{"a\r", Fmt().align(Align::Center)}, {"b", Fmt().align(Align::Right)}}},
        Html_Case{"text_around_a_paragraph", "a<p>b</p>c", kMultiline, {{"a\rb\rc", Fmt().align(Align::Left)}}},
        Html_Case{"breaks_when_multiline", "a<br>b<br/>", kMultiline, {{"a\rb\r", Fmt()}}},
        Html_Case{"no_breaks_when_single_line", "a<br>b<p>c</p><p align=\"right\">d</p>", kSingleLine,
                  {{"abc", Fmt().align(Align::Left)}, {"d", Fmt().align(Align::Right)}}},
        Html_Case{"white_space_between_tags_is_dropped", "<b>a</b> <i>b</i>\n \t", kMultiline,
                  {{"a", Fmt().bold()}, {"b", Fmt().italic()}}},
        Html_Case{"only_white_space_gives_nothing", " \t\n<span> \t\n</span> \t\n", kMultiline, {}},
        Html_Case{"spaces_inside_a_run_stay", " a <span> a </span> a ", kMultiline, {{" a  a  a ", Fmt()}}},
        Html_Case{"newlines_in_text_break_lines", "a\nb\r\nc", kMultiline, {{"a\rb\rc", Fmt()}}},
        Html_Case{"condensed_white_space", " \ta\n<span> \ta\n</span>b\n\nc", kCondensed, {{" a  a b c", Fmt()}}},
        Html_Case{"entities",
                  "&lt;b&gt; &amp; &quot;&apos;&nbsp;&#65;&#x4E2D;&#X4e2d;&unknown; & &#;",
                  kMultiline,
                  {{"<b> & \"'\xC2\xA0" "A\xE4\xB8\xAD\xE4\xB8\xAD&unknown; & &#;", Fmt().bold(false)}}},
        Html_Case{"entity_beyond_the_basic_plane", "&#x1F600;&#0;&#xD800;", kMultiline,
                  {{"\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD", Fmt()}}},
        Html_Case{"list_items_are_bulleted_paragraphs", "<li>one</li><li>two</li>after", kMultiline,
                  {{"one\rtwo\r", Fmt().bullet()}, {"after", Fmt().bullet(false)}}},
        Html_Case{"tab_tag", "a<tab>b", kMultiline, {{"a\tb", Fmt()}}},
        Html_Case{"textformat",
                  "<textformat leftmargin=\"10\" indent=\"-5\" leading=\"3\" tabstops=\"20, 40\">x</textformat>",
                  kMultiline,
                  {{"x", Fmt().left_margin(200).indent(-100).leading(60).tab_stops({400, 800})}}},
        Html_Case{"unknown_tags_and_quoted_brackets", "<span class='x>'>a</span><img src=\"i.png\">b", kMultiline,
                  {{"ab", Fmt()}}},
        Html_Case{"comment_and_unclosed_tag", "a<!-- <b> -->b<b", kMultiline, {{"ab", Fmt().bold(false)}}},
        Html_Case{"closing_an_outer_tag_closes_inner_ones", "<b>a<i>b</b>c</i>", kMultiline,
                  {{"a", Fmt().bold().italic(false)}, {"b", Fmt().bold().italic()}, {"c", Fmt().bold(false).italic(false)}}},
        Html_Case{"stray_closing_tag_is_ignored", "a</b>b", kMultiline, {{"ab", Fmt()}}},
        Html_Case{"tags_and_attributes_without_case", "<B>a</B><FONT COLOR='#00ff00' FACE=Verdana>b</FONT>", kMultiline,
                  {{"a", Fmt().bold()}, {"b", Fmt().color({0, 255, 0, 255}).font("Verdana").bold(false)}}},
        Html_Case{"links", "<a href=\"http://x/\" target=\"_blank\">l</a>", kMultiline,
                  {{"l", Fmt().url("http://x/").target("_blank").underline(false)}}},
        Html_Case{"chinese_text", "<b>\xE4\xB8\xAD\xE6\x96\x87</b>", kMultiline,
                  {{"\xE4\xB8\xAD\xE6\x96\x87", Fmt().bold()}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Html_Text, DeepNestingIsBounded) {
  std::string html;
  for (int i = 0; i < 5000; ++i) html += "<b><i>";
  html += "x";
  const Styled_Text styled = Parse_Html(Utf16_From_Utf8(html), Text_Format{}, kMultiline);
  EXPECT_EQ(styled.text(), u"x");
  EXPECT_TRUE(styled.Format_At(0).bold);
}

TEST(Html_Text, AdobesOwnHtmlTextReadsBack) {
  const char* html =
      "<P ALIGN=\"RIGHT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"2\" "
      "KERNING=\"1\">a</FONT></P><P ALIGN=\"LEFT\"><FONT FACE=\"_sans\" SIZE=\"14\">b</FONT></P>";
  const Styled_Text styled = Parse_Html(Utf16_From_Utf8(html), Text_Format{}, kMultiline);
  ASSERT_EQ(styled.text(), u"a\rb");
  EXPECT_EQ(styled.Format_At(0).align, Align::Right);
  EXPECT_EQ(styled.Format_At(0).letter_spacing, 40);
  EXPECT_TRUE(styled.Format_At(0).kerning);
  EXPECT_EQ(styled.Format_At(2).font, "_sans");
  EXPECT_EQ(styled.Format_At(2).size, 280);
}

}  // namespace
}  // namespace tivolda::flash
