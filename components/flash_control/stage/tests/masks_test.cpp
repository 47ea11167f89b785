// Clipping layers: the depths a mask covers are drawn through it, the rest
// not; masks inside masked clips multiply; a mask made of a clip; a mask
// that moves.
#include <gtest/gtest.h>

#include "stage_test_support.hpp"

namespace tivolda::flash {
namespace {

using stage_testing::Color;
using stage_testing::Picture_Of;
using stage_testing::Rgb;
using stage_testing::Swf_Writer;

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kBlack = 0x000000;

// Shapes: 1 a 100 x 100 red square, 2 a 40 x 40 mask square, 3 a blue 100 x 100 square.
Swf_Writer Base() {
  Swf_Writer w(100, 100, 12);
  w.Background({0, 0, 0}).Rectangle(1, 1, 0, 0, 100, 100, Color{255, 0, 0}).Rectangle(2, 1, 0, 0, 40, 40, Color{0, 255, 0});
  w.Rectangle(3, 1, 0, 0, 100, 100, Color{0, 0, 255});
  return w;
}

TEST(Masks, TheDepthsAMaskCoversAreDrawnThroughIt) {
  Swf_Writer w = Base();
  w.Place_Mask(1, 2, 2, 10, 10).Place(2, 1, 0, 0).Place(3, 3, 60, 60).Show_Frame();  // the blue square above it
  const Surface s = Picture_Of(w.Fws(), 100, 100);
  struct Case {
    int x, y;
    std::uint32_t rgb;
  } cases[] = {
      {20, 20, kRed},    // inside the mask (10..50)
      {49, 49, kRed},
      {5, 5, kBlack},    // outside it: the red square does not show
      {51, 20, kBlack},  // just past its right side
      {20, 51, kBlack},  // and below it: the mask itself is not drawn
      {80, 80, kBlue},   // depth 3 is not masked
  };
  for (const Case& c : cases) EXPECT_EQ(Rgb(s, c.x, c.y), c.rgb) << c.x << "," << c.y;
}

TEST(Masks, MasksInsideMaskedClipsMultiplyAndAClipCanMask) {
  Swf_Writer inner(10, 10, 12);  // a clip masking its own square with a second mask square at (20, 20)
  inner.Place_Mask(1, 2, 2, 20, 20).Place(2, 1, 0, 0).Show_Frame();
  Swf_Writer two(10, 10, 12);  // a mask made of two squares
  two.Place(1, 2, 0, 0).Place(2, 2, 50, 50).Show_Frame();
  Swf_Writer w = Base();
  w.Sprite(4, inner).Sprite(5, two);
  w.Place_Mask(1, 2, 2, 10, 10).Place(2, 4, 0, 0);  // outer mask 10..50, inner 20..60: both 20..50
  w.Place_Mask(3, 5, 4, 0, 0).Place(4, 3, 0, 0);    // the blue square through two squares
  w.Show_Frame();
  const Surface s = Picture_Of(w.Fws(), 100, 100);
  struct Case {
    int x, y;
    std::uint32_t rgb;
  } cases[] = {
      {30, 30, kBlue},   // inside both masks: red, covered by blue through the two-square mask
      {45, 45, kRed},    // inside the nested masks, outside the blue's mask (0..40)
      {15, 15, kBlue},   // outer mask only: the red hidden, blue's first square shows
      {55, 55, kBlue},   // the blue mask's second square
      {47, 15, kBlack},  // outer mask, not inner; not the blue's squares
      {95, 95, kBlack},
  };
  for (const Case& c : cases) EXPECT_EQ(Rgb(s, c.x, c.y), c.rgb) << c.x << "," << c.y;
}

TEST(Masks, AMovingMaskMovesWhatShows) {
  Swf_Writer w = Base();
  w.Place_Mask(1, 2, 2, 0, 0).Place(2, 1, 0, 0).Show_Frame().Move(1, 60, 60).Show_Frame();
  const Surface first = Picture_Of(w.Fws(), 100, 100);
  const Surface second = Picture_Of(w.Fws(), 100, 100, 1);
  EXPECT_EQ(Rgb(first, 20, 20), kRed);
  EXPECT_EQ(Rgb(first, 80, 80), kBlack);
  EXPECT_EQ(Rgb(second, 20, 20), kBlack);
  EXPECT_EQ(Rgb(second, 80, 80), kRed);
}

}  // namespace
}  // namespace tivolda::flash
