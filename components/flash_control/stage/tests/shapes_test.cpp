// Shapes drawn through the tree: the letterbox, edges, lines, curves, the
// format's fill rule, gradients, bitmap fills, morphs at their ratio and
// colour transforms multiplied down the tree, checked at chosen pixels.
#include <gtest/gtest.h>

#include "stage_test_support.hpp"

namespace tivolda::flash {
namespace {

using stage_testing::Color;
using stage_testing::Hex;
using stage_testing::Near;
using stage_testing::Picture_Of;
using stage_testing::Rgb;
using stage_testing::Swf_Writer;
using namespace swf::testing;

constexpr std::uint32_t kBackground = 0x102030, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00,
                        kWhite = 0xFFFFFF, kBlack = 0x000000;

TEST(DrawShapes, BackgroundAndRectangleScaledWithAspectKept) {
  Swf_Writer w(100, 50, 12);
  w.Background({0x10, 0x20, 0x30}).Rectangle(1, 1, 10, 10, 20, 20, Color{255, 0, 0}).Place(1, 1, 0, 0).Show_Frame();
  const auto movie = w.Fws();
  struct Case {
    int width, height;
    int inside_x, inside_y, outside_x, outside_y;
  } cases[] = {
      {100, 50, 20, 20, 35, 20},    // as authored: the square covers 10..30
      {200, 100, 40, 40, 70, 40},   // twice the size
      {200, 200, 40, 90, 40, 40},   // taller: the stage is centred, 50 pixels down
      {400, 100, 140, 40, 40, 40},  // wider: 100 pixels in
  };
  for (const Case& c : cases) {
    const Surface s = Picture_Of(movie, c.width, c.height);
    EXPECT_EQ(Rgb(s, c.inside_x, c.inside_y), kRed) << c.width << "x" << c.height;
    EXPECT_EQ(Rgb(s, c.outside_x, c.outside_y), kBackground) << c.width << "x" << c.height;
    EXPECT_EQ(Rgb(s, 0, 0), kBackground);  // the bars take the background colour
  }
}

TEST(DrawShapes, EdgesAreSharpAtPixelBordersAndSoftBetween) {
  Swf_Writer w(40, 40, 12);
  w.Background({0, 0, 0}).Rectangle(1, 1, 10, 10, 10, 10, Color{255, 255, 255}).Place(1, 1, 0, 0).Show_Frame();
  const auto movie = w.Fws();
  Surface s = Picture_Of(movie, 40, 40);
  EXPECT_EQ(Rgb(s, 10, 10), kWhite);
  EXPECT_EQ(Rgb(s, 19, 19), kWhite);
  EXPECT_EQ(Rgb(s, 9, 15), kBlack);
  EXPECT_EQ(Rgb(s, 20, 15), kBlack);
  s = Picture_Of(movie, 50, 50);  // 12.5 .. 25: pixel 12 half covered
  const std::uint32_t half = Rgb(s, 12, 18) & 0xFF;
  EXPECT_GT(half, 100u);
  EXPECT_LT(half, 156u);
}

TEST(DrawShapes, LinesDrawOverTheirFillAndCurvesMakeACircle) {
  Swf_Writer w(100, 100, 12);
  w.Background({0, 0, 0})
      .Rectangle(1, 2, 20, 20, 60, 60, Color{255, 0, 0}, Color{0, 255, 0}, 80)  // 4 pixels wide
      .Circle(2, 1, 50, 50, 10, Color{0, 0, 255})
      .Place(1, 1, 0, 0)
      .Place(2, 2, 0, 0)
      .Show_Frame();
  const Surface s = Picture_Of(w.Fws(), 100, 100);
  EXPECT_EQ(Rgb(s, 50, 20), kGreen);  // on the top edge
  EXPECT_EQ(Rgb(s, 21, 50), kGreen);  // inside the line's half width
  EXPECT_EQ(Rgb(s, 30, 30), kRed);
  EXPECT_EQ(Rgb(s, 50, 10), kBlack);
  EXPECT_EQ(Rgb(s, 50, 50), kBlue);
  EXPECT_EQ(Rgb(s, 50, 42), kBlue);   // near the top of the circle
  EXPECT_EQ(Rgb(s, 58, 58), kRed);    // 12 px from the centre along the diagonal: outside the circle's 10
}

// Two sub-paths of one fill that overlap: the part both cover is empty,
// as Adobe's player draws it; DefineShape4's winding flag fills it.
TEST(DrawShapes, OverlappingSubPathsOfOneFillByTheFormatsRule) {
  Shape_Desc s;
  const unsigned fill = s.Add_Fill(Fill_Desc::Solid({255, 0, 0, 255}));
  s.Rect(10, 10, 40, 40, fill).Rect(30, 30, 40, 40, fill);
  for (bool nonzero : {false, true}) {
    Swf_Writer w(100, 100, 12);
    w.Background({255, 255, 255}).Shape(1, 4, s, nonzero).Place(1, 1, 0, 0).Show_Frame();
    const Surface pic = Picture_Of(w.Fws(), 100, 100);
    EXPECT_EQ(Rgb(pic, 20, 20), kRed);
    EXPECT_EQ(Rgb(pic, 60, 60), kRed);
    EXPECT_EQ(Rgb(pic, 40, 40), nonzero ? kRed : kWhite) << nonzero;
    EXPECT_EQ(Rgb(pic, 20, 60), kWhite);
  }
}

TEST(DrawShapes, GradientsAndBitmapFills) {
  Shape_Desc linear;
  linear.Rect(0, 0, 100, 20,
              linear.Add_Fill(Fill_Desc::Gradient(0x10, Matrix_Desc::Gradient_Box(0, 0, 100, 20),
                                                  {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}})));
  Shape_Desc radial;
  radial.Rect(0, 30, 40, 40,
              radial.Add_Fill(Fill_Desc::Gradient(0x12, Matrix_Desc::Gradient_Box(0, 30, 40, 40),
                                                  {{0, {255, 255, 255, 255}}, {255, {0, 0, 0, 255}}})));
  Shape_Desc bitmap;  // a 2 x 2 bitmap, each pixel 10 x 10, clipped and not smoothed
  bitmap.Rect(50, 30, 20, 20, bitmap.Add_Fill(Fill_Desc::Bitmap(9, Matrix_Desc::Bitmap_At(50, 30, 10), 0x43)));
  Swf_Writer w(100, 100, 12);
  w.Background({0, 0, 0}).Bitmap_Argb(9, 2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
  w.Shape(1, 3, linear).Shape(2, 3, radial).Shape(3, 3, bitmap);
  w.Place(1, 1, 0, 0).Place(2, 2, 0, 0).Place(3, 3, 0, 0).Show_Frame();
  const Surface s = Picture_Of(w.Fws(), 100, 100);
  EXPECT_TRUE(Near(Rgb(s, 0, 10), 0xFF0000, 8)) << Hex(Rgb(s, 0, 10));
  EXPECT_TRUE(Near(Rgb(s, 99, 10), 0x0000FF, 8)) << Hex(Rgb(s, 99, 10));
  EXPECT_TRUE(Near(Rgb(s, 50, 10), 0x800080, 8)) << Hex(Rgb(s, 50, 10));
  EXPECT_TRUE(Near(Rgb(s, 20, 50), 0xFFFFFF, 12)) << Hex(Rgb(s, 20, 50));  // the centre
  EXPECT_TRUE(Near(Rgb(s, 1, 31), 0x000000, 12)) << Hex(Rgb(s, 1, 31));    // the corner, past the circle
  EXPECT_EQ(Rgb(s, 55, 35), 0xFF0000u);
  EXPECT_EQ(Rgb(s, 65, 35), 0x00FF00u);
  EXPECT_EQ(Rgb(s, 55, 45), 0x0000FFu);
  EXPECT_EQ(Rgb(s, 65, 45), 0xFFFFFFu);
}

// A clip with a scaling grid, stretched: its corner column keeps its width,
// the centre takes the rest; mirrored, it scales as without a grid.
TEST(DrawShapes, ScalingGridKeepsCornersAndStretchesTheCentre) {
  struct Case {
    const char* name;
    double sx;
    bool grid;
    std::vector<std::pair<int, std::uint32_t>> probes;  // x on row 50, colour
  };
  const std::uint32_t red = 0xFF0000, blue = 0x0000FF, white = 0xFFFFFF;
  const Case cases[] = {
      {"grid", 3, true, {{5, red}, {15, blue}, {25, blue}, {295, blue}, {305, white}}},
      {"no grid", 3, false, {{5, red}, {25, red}, {35, blue}, {295, blue}, {305, white}}},
      {"shrunk past the corners", 0.15, true, {{0, red}, {10, blue}, {20, white}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Swf_Writer w(400, 150, 12);
    w.Background({255, 255, 255});
    w.Rectangle(1, 1, 0, 0, 10, 100, Color{255, 0, 0});
    w.Rectangle(2, 1, 10, 0, 90, 100, Color{0, 0, 255});
    Swf_Writer clip(0, 0, 0);
    clip.Place(1, 1, 0, 0).Place(2, 2, 0, 0).Show_Frame();
    w.Sprite(3, clip);
    if (c.grid) w.Scaling_Grid(3, 10, 10, 80, 80);
    Place_Desc p;
    p.depth = 1;
    p.character = 3;
    p.matrix = Matrix_Desc::Scale(c.sx, 1, 0, 0);
    w.Place(p).Show_Frame();
    const Surface s = Picture_Of(w.Fws(), 400, 150);
    for (const auto& [x, want] : c.probes) EXPECT_TRUE(Near(Rgb(s, x, 50), want, 8)) << x << ": " << Hex(Rgb(s, x, 50));
  }
}

TEST(DrawShapes, MorphsAtTheirRatio) {
  Morph_Desc m;
  m.fills.push_back({Fill_Desc::Solid({255, 0, 0, 255}), Fill_Desc::Solid({0, 0, 255, 255})});
  m.start.Rect(0, 0, 20, 20, 1);
  m.end.Move_To(0, 0).Line_To(80, 0).Line_To(80, 20).Line_To(0, 20).Line_To(0, 0);
  Swf_Writer w(100, 40, 12);
  w.Background({0, 0, 0}).Morph(1, 1, m);
  Place_Desc p;
  p.character = 1;
  p.ratio = 0;
  w.Place(p).Show_Frame();
  Place_Desc half;
  half.move = true;
  half.ratio = 32768;
  w.Place(half).Show_Frame();
  const Surface start = Picture_Of(w.Fws(), 100, 40);
  EXPECT_EQ(Rgb(start, 10, 10), kRed);
  EXPECT_EQ(Rgb(start, 30, 10), kBlack);
  const Surface middle = Picture_Of(w.Fws(), 100, 40, 1);
  EXPECT_TRUE(Near(Rgb(middle, 45, 10), 0x7F0080, 2)) << Hex(Rgb(middle, 45, 10));  // 50 px wide now
  EXPECT_EQ(Rgb(middle, 55, 10), kBlack);
}

TEST(DrawShapes, TranslucentFillsBlendAndLaterDepthsDrawOnTop) {
  Swf_Writer w(100, 100, 12);
  w.Background({0, 0, 0})
      .Rectangle(1, 3, 0, 0, 50, 50, Color{255, 255, 255, 128})
      .Rectangle(2, 1, 0, 0, 20, 20, Color{255, 0, 0})
      .Place(2, 1, 0, 0)
      .Place(1, 2, 0, 0)  // a lower depth under the translucent square
      .Show_Frame();
  const Surface s = Picture_Of(w.Fws(), 100, 100);
  EXPECT_EQ(Rgb(s, 30, 30), 0x808080u);
  EXPECT_EQ(Rgb(s, 10, 10), 0xFF8080u);
}

TEST(DrawShapes, ClipsDrawWhereTheyArePlaced) {
  Swf_Writer clip(10, 10, 12);
  clip.Place(1, 1, 10, 0).Show_Frame();
  Swf_Writer w(100, 100, 12);
  w.Background({0, 0, 0}).Rectangle(1, 1, 0, 0, 10, 10, Color{255, 0, 0}).Sprite(3, clip).Place(1, 3, 50, 20).Show_Frame();
  const Surface s = Picture_Of(w.Fws(), 100, 100);
  EXPECT_EQ(Rgb(s, 65, 25), kRed);  // 50 + 10 .. 70, 20 .. 30
  EXPECT_EQ(Rgb(s, 55, 25), kBlack);
  EXPECT_EQ(Rgb(s, 5, 5), kBlack);
}

TEST(DrawShapes, ColourTransformsMultiplyDownTheTree) {
  Swf_Writer clip(10, 10, 12);
  Cxform_Desc half_red;
  half_red.mult[0] = 128;
  clip.Place_Object(1, 1, 0, 0, half_red).Show_Frame();
  Swf_Writer w(40, 20, 12);
  w.Background({0, 0, 0}).Rectangle(1, 1, 0, 0, 10, 10, Color{255, 255, 255}).Sprite(2, clip);
  Cxform_Desc no_green;
  no_green.mult[1] = 0;
  no_green.add[2] = -255;
  Place_Desc p;
  p.character = 2;
  p.color = no_green;
  w.Place(p);
  Place_Desc faded;
  faded.depth = 2;
  faded.character = 1;
  faded.matrix = Matrix_Desc::Translate(20, 0);
  faded.color = Cxform_Desc{};
  faded.color->mult[3] = 128;
  w.Place(faded).Show_Frame();
  const Surface s = Picture_Of(w.Fws(), 40, 20);
  EXPECT_EQ(Rgb(s, 5, 5), 0x7F0000u);  // half red, no green, no blue: both transforms
  EXPECT_TRUE(Near(Rgb(s, 25, 5), 0x808080, 1)) << Hex(Rgb(s, 25, 5));  // half alpha over black
}

}  // namespace
}  // namespace tivolda::flash
