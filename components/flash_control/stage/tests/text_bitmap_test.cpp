// Text and bitmaps through the tree: static text in an embedded font, an
// edit text in a device font with its border, a lossless bitmap, and a
// button's states drawn as the mouse moves.
#include <gtest/gtest.h>

#include "sample_movies.hpp"
#include "stage_test_support.hpp"

namespace tivolda::flash {
namespace {

using stage_testing::Color;
using stage_testing::Hex;
using stage_testing::Load;
using stage_testing::Near;
using stage_testing::Picture;
using stage_testing::Picture_Of;
using stage_testing::Rgb;
using stage_testing::Swf_Writer;
using namespace swf::testing;

// A font whose glyph 0 is a block 512 wide and 1024 high above the baseline
// (its em square is 1024), advancing 1024.
Font_Desc Block_Font() {
  Font_Desc f;
  f.name = "Block";
  Glyph_Desc g;
  g.code = 'A';
  g.outline.Rect(0, -51.2, 25.6, 51.2, 1);  // in "pixels" of 20 em units
  g.advance = 1024;
  f.glyphs = {g};
  return f;
}

TEST(DrawText, StaticTextInAnEmbeddedFont) {
  for (int version : {2, 3}) {
    Font_Desc font = Block_Font();
    if (version == 3)  // DefineFont3's em square is 20 times finer
      for (Glyph_Desc& g : font.glyphs) {
        g.outline = Shape_Desc{};
        g.outline.Rect(0, -1024, 512, 1024, 1);
        g.advance = 20480;
      }
    Text_Desc t;
    t.matrix = Matrix_Desc::Translate(10, 40);
    Text_Record_Desc r;
    r.font = 1;
    r.height = 400;  // 20 pixels: each glyph 10 wide, 20 high, 20 apart
    r.color = Color{0, 0, 255, 255};
    r.x = 0;
    r.y = 0;
    r.glyphs = {{0, 400}, {0, 400}};
    t.records = {r};
    Swf_Writer w(100, 60, 12);
    w.Background({255, 255, 255}).Font(1, version, font).Text(2, 2, t).Place(1, 2, 0, 0).Show_Frame();
    const Surface s = Picture_Of(w.Fws(), 100, 60);
    EXPECT_EQ(Rgb(s, 15, 30), 0x0000FFu) << version;  // the first glyph: x 10..20, y 20..40
    EXPECT_EQ(Rgb(s, 35, 30), 0x0000FFu) << version;  // the second: 30..40
    EXPECT_EQ(Rgb(s, 25, 30), 0xFFFFFFu) << version;  // between them
    EXPECT_EQ(Rgb(s, 15, 45), 0xFFFFFFu) << version;  // under the baseline
  }
}

TEST(DrawText, EditTextInADeviceFontWithItsBorder) {
  Edit_Text_Desc e;
  e.x0 = 200;
  e.x1 = 1800;
  e.y0 = 200;
  e.y1 = 800;
  e.text = "HH";
  e.border = true;
  e.font = 7;
  e.height = 400;
  e.color = Color{255, 0, 0, 255};
  Font_Desc device;  // a font without glyphs: the text shows in a device font
  device.name = "_sans";
  device.layout = false;
  Swf_Writer w(100, 50, 12);
  w.Background({0, 128, 0}).Font(7, 2, device).Edit_Text(1, e).Place(1, 1, 0, 0).Show_Frame();
  const Surface s = Picture_Of(w.Fws(), 100, 50);
  EXPECT_EQ(Rgb(s, 10, 20), 0x000000u);  // the border on the left side
  EXPECT_EQ(Rgb(s, 88, 20), 0xFFFFFFu);  // the white background inside, past the text
  EXPECT_EQ(Rgb(s, 5, 20), 0x008000u);   // outside the field
  int red = 0;
  for (int y = 10; y < 40; ++y)
    for (int x = 10; x < 50; ++x) red += (Rgb(s, x, y) >> 16) > 0xC0 && (Rgb(s, x, y) & 0xFF) < 0x40;
  EXPECT_GT(red, 20);  // the letters
}

TEST(DrawText, ALosslessBitmapAtItsOwnSize) {
  std::vector<std::uint32_t> pixels(16 * 8, 0xFF00FF00u);
  for (int x = 0; x < 16; ++x) pixels[static_cast<std::size_t>(x)] = 0xFFFF0000u;  // the top row red
  Shape_Desc s;
  s.Rect(20, 10, 16, 8, s.Add_Fill(Fill_Desc::Bitmap(3, Matrix_Desc::Bitmap_At(20, 10), 0x41)));
  Swf_Writer w(60, 30, 12);
  w.Background({0, 0, 0}).Bitmap_Argb(3, 16, 8, pixels).Shape(1, 3, s).Place(1, 1, 0, 0).Show_Frame();
  const Surface pic = Picture_Of(w.Fws(), 60, 30);
  EXPECT_EQ(Rgb(pic, 25, 10), 0xFF0000u);
  EXPECT_EQ(Rgb(pic, 25, 11), 0x00FF00u);
  EXPECT_EQ(Rgb(pic, 35, 17), 0x00FF00u);
  EXPECT_EQ(Rgb(pic, 37, 14), 0x000000u);
}

TEST(DrawText, ButtonsShowTheStateTheMouseGivesThem) {
  Stage stage;
  Load(stage, swf::testing::Button_Movie());
  // The picture is twice the stage: pixels are halved into stage pixels.
  EXPECT_EQ(Rgb(Picture(stage, 200, 200), 100, 100), 0xFF0000u);
  const std::uint64_t g = stage.generation();
  stage.Mouse_Move(100, 100, 200, 200);
  EXPECT_GT(stage.generation(), g);
  EXPECT_EQ(Rgb(Picture(stage, 200, 200), 100, 100), 0x00FF00u);
  stage.Mouse_Down(100, 100, 200, 200);
  EXPECT_EQ(Rgb(Picture(stage, 200, 200), 100, 100), 0x0000FFu);
  stage.Mouse_Up(100, 100, 200, 200);
  stage.Mouse_Move(10, 10, 200, 200);
  EXPECT_EQ(Rgb(Picture(stage, 200, 200), 100, 100), 0xFF0000u);
}

}  // namespace
}  // namespace tivolda::flash
