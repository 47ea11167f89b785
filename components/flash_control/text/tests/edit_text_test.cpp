// Edit text as a field shows it: the definition's font, embedded outlines
// or device faces, the HTML initial text, background, border and clip.
#include <gtest/gtest.h>

#include "edit_text.hpp"
#include "fake_device_fonts.hpp"
#include "text_fixtures.hpp"

namespace tivolda::flash {
namespace {

using testing::Embedded_Font;
using testing::Fake_Device_Fonts;
using testing::Fonts;

Edit_Text Definition(const std::string& text) {
  Edit_Text d;
  d.bounds = {1000, 5000, 2000, 3000};
  d.initial_text = text;
  return d;
}

std::vector<const Text_Piece*> Glyphs(const Text_Drawing& drawing) {
  std::vector<const Text_Piece*> glyphs;
  for (const Text_Piece& p : drawing.pieces)
    if (p.clipped) glyphs.push_back(&p);
  return glyphs;
}

TEST(Edit_Text, WithoutAFontShowsTimesNewRomanAtTwelvePixels) {
  Fake_Device_Fonts device;
  const Edit_Text d = Definition("ab");
  const Text_Drawing drawing = Layout_Edit_Text(d, Font_Lookup{}, device);
  ASSERT_EQ(Glyphs(drawing).size(), 2u);
  EXPECT_EQ(device.faces_asked.count({"Times New Roman", false, false}), 1u);
  const Matrix& m = Glyphs(drawing)[0]->matrix;
  EXPECT_DOUBLE_EQ(m.a, 240.0 / 1024);
  EXPECT_DOUBLE_EQ(m.tx, 1040);
  EXPECT_DOUBLE_EQ(m.ty, 2040 + 180);  // the gutter, then the 9-pixel ascent
  EXPECT_EQ(Glyphs(drawing)[0]->color, (Rgba{0, 0, 0, 255}));
  ASSERT_TRUE(drawing.clip.has_value());
  EXPECT_EQ(*drawing.clip, d.bounds);
}

TEST(Edit_Text, EmbeddedOutlinesWhenTheFieldUsesThem) {
  Fonts fonts;
  fonts.Add(4, Embedded_Font("Pixel", u"ab", 3));
  Fake_Device_Fonts device;
  Edit_Text d = Definition("abc");
  d.font = 4;
  d.height = 400;
  d.color = Rgba{10, 20, 30, 255};
  d.use_outlines = true;
  const Font_Lookup lookup = fonts.Lookup();
  const Text_Drawing drawing = Layout_Edit_Text(d, lookup, device);
  const auto glyphs = Glyphs(drawing);
  ASSERT_EQ(glyphs.size(), 2u);  // 'c' is not in the font: nothing drawn
  EXPECT_EQ(glyphs[0]->shape, &lookup.by_id(4)->glyphs[0].outline);
  EXPECT_EQ(glyphs[1]->shape, &lookup.by_id(4)->glyphs[1].outline);
  // DefineFont3: em 20480; advance 512/1024 em = 200 twips at 400.
  EXPECT_DOUBLE_EQ(glyphs[0]->matrix.a, 400.0 / 20480);
  EXPECT_DOUBLE_EQ(glyphs[1]->matrix.tx, 1040 + 200);
  EXPECT_DOUBLE_EQ(glyphs[0]->matrix.ty, 2040 + 300);  // ascent 0.75 em, exact
  EXPECT_EQ(glyphs[0]->color, (Rgba{10, 20, 30, 255}));
  EXPECT_TRUE(device.faces_asked.empty());
}

TEST(Edit_Text, DeviceFaceOfTheFontsNameWithoutOutlines) {
  Fonts fonts;
  auto font = Embedded_Font("Verdana", u"ab", 2, 512, true);
  fonts.Add(4, font);
  Fake_Device_Fonts device;
  Edit_Text d = Definition("ab");
  d.font = 4;
  d.height = 320;
  const Text_Drawing drawing = Layout_Edit_Text(d, fonts.Lookup(), device);
  ASSERT_EQ(Glyphs(drawing).size(), 2u);
  EXPECT_NE(Glyphs(drawing)[0]->owner, nullptr);  // a device glyph, kept alive by the piece
  EXPECT_EQ(device.faces_asked.count({"Verdana", true, false}), 1u);
}

TEST(Edit_Text, HtmlFacesChooseBetweenEmbeddedAndDevice) {
  Fonts fonts;
  fonts.Add(4, Embedded_Font("Own", u"ab"));
  fonts.Add(5, Embedded_Font("Other", u"ab", 2, 1024));
  fonts.Add(6, Embedded_Font("Own", u"ab", 2, 256, true));  // its bold face
  const Font_Lookup lookup = fonts.Lookup();
  Fake_Device_Fonts device;
  Edit_Text d = Definition("");
  d.font = 4;
  d.height = 1024;
  d.use_outlines = true;
  d.html = true;
  d.multiline = true;
  d.initial_text = "a<font face=\"Other\">a</font><b>a</b><font face=\"Missing\">a</font><i>a</i>";
  const auto drawing = Layout_Edit_Text(d, lookup, device);
  const auto glyphs = Glyphs(drawing);
  ASSERT_EQ(glyphs.size(), 5u);
  EXPECT_EQ(glyphs[0]->shape, &lookup.by_id(4)->glyphs[0].outline);
  EXPECT_EQ(glyphs[1]->shape, &lookup.by_id(5)->glyphs[0].outline);
  EXPECT_EQ(glyphs[2]->shape, &lookup.by_id(6)->glyphs[0].outline);
  // A face the movie does not embed: the device's.
  EXPECT_NE(glyphs[3]->owner, nullptr);
  EXPECT_EQ(device.faces_asked.count({"Missing", false, false}), 1u);
  // No italic face embedded: the field's own font still draws it.
  EXPECT_EQ(glyphs[4]->shape, &lookup.by_id(4)->glyphs[0].outline);
  // Advances: 512, 1024, 256, device 512 (at an em of 1024 twips).
  EXPECT_DOUBLE_EQ(glyphs[1]->matrix.tx, 1040 + 512);
  EXPECT_DOUBLE_EQ(glyphs[2]->matrix.tx, 1040 + 512 + 1024);
  EXPECT_DOUBLE_EQ(glyphs[3]->matrix.tx, 1040 + 512 + 1024 + 256);
}

TEST(Edit_Text, KerningOnlyWhenTheFormatAsks) {
  Fonts fonts;
  auto font = Embedded_Font("K", u"AV");
  font->kerning.push_back({u'A', u'V', -100});
  fonts.Add(1, font);
  Fake_Device_Fonts device;
  Edit_Text d = Definition("AV");
  d.font = 1;
  d.height = 1024;
  d.use_outlines = true;
  EXPECT_DOUBLE_EQ(Glyphs(Layout_Edit_Text(d, fonts.Lookup(), device))[1]->matrix.tx, 1040 + 512);
  d.html = true;
  d.initial_text = "<font kerning=\"1\">AV</font>";
  EXPECT_DOUBLE_EQ(Glyphs(Layout_Edit_Text(d, fonts.Lookup(), device))[1]->matrix.tx, 1040 + 512 - 100);
}

TEST(Edit_Text, BorderDrawsAWhiteBackgroundAndABlackFrame) {
  Fake_Device_Fonts device;
  Edit_Text d = Definition("a");
  d.border = true;
  const Text_Drawing drawing = Layout_Edit_Text(d, Font_Lookup{}, device);
  ASSERT_EQ(drawing.pieces.size(), 3u);
  const Text_Piece& background = drawing.pieces.front();
  EXPECT_FALSE(background.clipped);
  EXPECT_EQ(background.color, (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(background.shape->bounds, d.bounds);
  const Text_Piece& border = drawing.pieces.back();
  EXPECT_FALSE(border.clipped);
  EXPECT_EQ(border.color, (Rgba{0, 0, 0, 255}));
  // A pixel wide, its right and bottom sides on the pixels just past the bounds.
  EXPECT_EQ(border.shape->bounds, (Rect{1000, 5020, 2000, 3020}));
  ASSERT_EQ(border.shape->paths.size(), 2u);
  // The inner side runs the other way round (down first, where the outer runs right).
  EXPECT_DOUBLE_EQ(border.shape->paths[0].edges[0].to.x, 5020);
  EXPECT_DOUBLE_EQ(border.shape->paths[1].edges[0].from.x, 1020);
  EXPECT_DOUBLE_EQ(border.shape->paths[1].edges[0].from.y, 2020);
  EXPECT_DOUBLE_EQ(border.shape->paths[1].edges[0].to.x, 1020);
  EXPECT_DOUBLE_EQ(border.shape->paths[1].edges[0].to.y, 3000);
}

TEST(Edit_Text, UnderlineIsARectangleUnderTheRun) {
  Fake_Device_Fonts device;
  Edit_Text d = Definition("<u>ab</u>c");
  d.html = true;
  const Text_Drawing drawing = Layout_Edit_Text(d, Font_Lookup{}, device);
  ASSERT_EQ(drawing.pieces.size(), 4u);  // three glyphs, one underline
  const Text_Piece& line = drawing.pieces.back();
  EXPECT_TRUE(line.clipped);
  // 12 pixels: 'a' and 'b' 120 twips each; baseline 2040 + 180; a pixel below it, a pixel thick.
  EXPECT_EQ(line.shape->bounds, (Rect{1040, 1280, 2240, 2260}));
}

TEST(Edit_Text, ScrollMovesLinesUpAndHscrollLeft) {
  Fake_Device_Fonts device;
  const Edit_Text d = Definition("a\rb\rc");
  const Font_Lookup none;
  Field_Settings s = Field_Settings_Of(d);
  const Text_Layout layout = Layout_Text(Field_Text(d, u"a\rb\rc", Text_Kind::Plain, none), s, none, &device);
  s.scroll = 1;
  s.hscroll = 100;
  const Text_Drawing drawing = Draw_Text_Layout(layout, s);
  ASSERT_EQ(drawing.pieces.size(), 2u);  // "b" and "c"
  EXPECT_DOUBLE_EQ(drawing.pieces[0].matrix.ty, 2040 + 180);
  EXPECT_DOUBLE_EQ(drawing.pieces[0].matrix.tx, 1040 - 100);
}

TEST(Edit_Text, Utf8AndUtf16TextDrawAlike) {
  Fake_Device_Fonts device;
  const Edit_Text d = Definition("");
  const Text_Drawing a = Layout_Edit_Text(d, std::string_view("\xE4\xB8\xAD" "a"), Text_Kind::Plain, Font_Lookup{}, device);
  const Text_Drawing b = Layout_Edit_Text(d, std::u16string_view(u"\u4E2Da"), Text_Kind::Plain, Font_Lookup{}, device);
  ASSERT_EQ(a.pieces.size(), 2u);
  ASSERT_EQ(b.pieces.size(), 2u);
  EXPECT_EQ(a.pieces[1].matrix, b.pieces[1].matrix);
  EXPECT_DOUBLE_EQ(a.pieces[1].matrix.tx, 1040 + 240);  // an ideograph is an em wide
}

TEST(Edit_Text, DefinitionGivesLayoutAndSettings) {
  Edit_Text d = Definition("x");
  d.has_layout = true;
  d.align = 2;
  d.left_margin = 20;
  d.right_margin = 40;
  d.indent = 60;
  d.leading = -20;
  d.word_wrap = d.multiline = d.password = d.auto_size = true;
  const Text_Format f = Initial_Format(d, Font_Lookup{});
  EXPECT_EQ(f.align, Align::Center);
  EXPECT_EQ(f.left_margin, 20);
  EXPECT_EQ(f.right_margin, 40);
  EXPECT_EQ(f.indent, 60);
  EXPECT_EQ(f.leading, -20);
  const Field_Settings s = Field_Settings_Of(d);
  EXPECT_TRUE(s.word_wrap && s.multiline && s.password);
  EXPECT_EQ(s.auto_size, Auto_Size::Left);
  EXPECT_FALSE(s.border || s.background);
}

}  // namespace
}  // namespace tivolda::flash

namespace tivolda::flash {
namespace {

TEST(Edit_Field, KeepsItsLayoutUntilTextOrSettingsChange) {
  testing::Fake_Device_Fonts device;
  Edit_Text d;
  d.bounds = {0, 4000, 0, 2000};
  d.initial_text = "<b>a</b>";
  d.html = true;
  d.multiline = true;
  Edit_Field field(d, Font_Lookup{});
  EXPECT_EQ(field.text().text(), u"a");
  EXPECT_TRUE(field.text().Format_At(0).bold);
  const Text_Layout* first = &field.Layout(device);
  field.Scroll_To(0, 40);
  EXPECT_EQ(&field.Layout(device), first);
  EXPECT_DOUBLE_EQ(field.Draw(device).pieces[0].matrix.tx, 0);  // 40 in, 40 scrolled
  field.Set_Text(u"x<br>y", Text_Kind::Html);
  EXPECT_EQ(field.Layout(device).lines.size(), 2u);
  field.Change_Settings().multiline = false;
  field.Set_Text(u"x<br>y", Text_Kind::Html);
  EXPECT_EQ(field.Layout(device).lines.size(), 1u);
  field.Change_Text().Apply(0, 1, [] { Format_Change c; c.size = 480; return c; }());
  EXPECT_DOUBLE_EQ(field.Layout(device).lines[0].ascent, 360);
  field.Set_Text(u"<b>", Text_Kind::Plain);
  EXPECT_EQ(field.text().text(), u"<b>");
}

}  // namespace
}  // namespace tivolda::flash
