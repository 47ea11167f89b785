// The platform's device fonts, as the tree builds them (FreeType with
// Debian's fonts natively, GDI under Wine): Latin and Chinese glyphs with
// outlines and advances on the 1024 em, distinct faces for the generic
// names, styles, and metrics in the range real faces have.
#include <gtest/gtest.h>

#include <memory>

#include "device_fonts.hpp"
#include "edit_text.hpp"

namespace tivolda::flash {
namespace {

class Device_Fonts_Test : public ::testing::Test {
 protected:
  std::unique_ptr<Device_Fonts> fonts = Make_Platform_Device_Fonts();
};

TEST_F(Device_Fonts_Test, LatinGlyphsHaveOutlinesAndAdvances) {
  for (const char* face : {"_sans", "_serif", "_typewriter", "Arial", "Times New Roman", "Some Unknown Face"}) {
    SCOPED_TRACE(face);
    const Device_Glyph* a = fonts->Glyph(face, false, false, U'a');
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->outline, nullptr);
    EXPECT_FALSE(a->outline->paths.empty());
    EXPECT_TRUE(a->outline->nonzero_winding);
    EXPECT_GT(a->advance, 300);
    EXPECT_LT(a->advance, 800);
    // y points down, the baseline at 0: the letter stands above it.
    EXPECT_LT(a->outline->bounds.y_min, -300);
    EXPECT_GE(a->outline->bounds.y_max, -20);
    EXPECT_LE(a->outline->bounds.y_max, 40);
    const Device_Glyph* space = fonts->Glyph(face, false, false, U' ');
    ASSERT_NE(space, nullptr);
    EXPECT_GT(space->advance, 100);
    EXPECT_TRUE(space->outline == nullptr || space->outline->paths.empty());
  }
}

TEST_F(Device_Fonts_Test, ChineseGlyphsComeEvenFromLatinFaces) {
  for (const char* face : {"_sans", "_serif", "\xE5\xAE\x8B\xE4\xBD\x93" /* 宋体 */, "SimSun"}) {
    SCOPED_TRACE(face);
    for (const char32_t ch : {U'\u4E2D', U'\u6587', U'\u3002'}) {
      const Device_Glyph* g = fonts->Glyph(face, false, false, ch);
      ASSERT_NE(g, nullptr);
      if (ch != U'\u3002') {
        ASSERT_NE(g->outline, nullptr);
        EXPECT_GE(g->outline->paths.size(), 2u);
        EXPECT_GT(g->outline->bounds.x_max - g->outline->bounds.x_min, 500);
      }
      EXPECT_GT(g->advance, 900);
      EXPECT_LT(g->advance, 1100);
    }
  }
}

TEST_F(Device_Fonts_Test, GenericFacesDiffer) {
  // Courier's letters are all as wide; Arial's and Times' are not, nor alike.
  const auto advance = [&](const char* face, char32_t ch) { return fonts->Glyph(face, false, false, ch)->advance; };
  EXPECT_DOUBLE_EQ(advance("_typewriter", U'i'), advance("_typewriter", U'W'));
  EXPECT_LT(advance("_sans", U'i'), advance("_sans", U'W'));
  EXPECT_NE(advance("_sans", U'a'), advance("_serif", U'a'));
}

TEST_F(Device_Fonts_Test, BoldAndItalicChangeTheGlyph) {
  const Device_Glyph* plain = fonts->Glyph("_sans", false, false, U'l');
  const Device_Glyph* bold = fonts->Glyph("_sans", true, false, U'l');
  const Device_Glyph* italic = fonts->Glyph("_sans", false, true, U'l');
  ASSERT_TRUE(plain && bold && italic);
  EXPECT_GT(bold->outline->bounds.x_max - bold->outline->bounds.x_min,
            plain->outline->bounds.x_max - plain->outline->bounds.x_min);
  EXPECT_GT(italic->outline->bounds.x_max, plain->outline->bounds.x_max + 50);
  // A Chinese face without a bold of its own is made bold.
  const Device_Glyph* zhong = fonts->Glyph("_sans", false, false, U'\u4E2D');
  const Device_Glyph* zhong_bold = fonts->Glyph("_sans", true, false, U'\u4E2D');
  ASSERT_TRUE(zhong && zhong_bold);
  EXPECT_FALSE(zhong->outline->bounds == zhong_bold->outline->bounds);
}

TEST_F(Device_Fonts_Test, MetricsAreThoseOfRealFaces) {
  for (const char* face : {"_sans", "_serif", "_typewriter", "\xE5\xAE\x8B\xE4\xBD\x93"}) {
    SCOPED_TRACE(face);
    const Device_Font_Metrics m = fonts->Metrics(face, false, false);
    EXPECT_GT(m.ascent, 700);
    EXPECT_LT(m.ascent, 1100);
    EXPECT_GT(m.descent, 100);
    EXPECT_LT(m.descent, 400);
  }
  // Arial at 12 pixels is 14 high in GDI (11 + 3); Liberation Sans has its metrics.
  const Device_Font_Metrics sans = fonts->Metrics("_sans", false, false);
  EXPECT_NEAR(sans.ascent, 927, 8);
  EXPECT_NEAR(sans.descent, 217, 8);
}

TEST_F(Device_Fonts_Test, ControlCharactersHaveNoGlyph) {
  EXPECT_EQ(fonts->Glyph("_sans", false, false, U'\t'), nullptr);
  EXPECT_EQ(fonts->Glyph("_sans", false, false, U'\u0001'), nullptr);
}

TEST_F(Device_Fonts_Test, AFieldShowsChineseInTheDefaultFace) {
  Edit_Text d;
  d.bounds = {0, 4000, 0, 1000};
  const Text_Drawing drawing = Layout_Edit_Text(d, std::string_view("\xE4\xB8\xAD\xE6\x96\x87 ok"), Text_Kind::Plain,
                                                Font_Lookup{}, *fonts);
  ASSERT_EQ(drawing.pieces.size(), 4u);  // 中 文 o k; the space draws nothing
  EXPECT_NEAR(drawing.pieces[1].matrix.tx - drawing.pieces[0].matrix.tx, 240, 12);  // 12 pixels, an em
}

}  // namespace
}  // namespace tivolda::flash
