#include <gtest/gtest.h>

#include "box_blur.hpp"
#include "composite_testing.hpp"
#include "filters.hpp"

namespace tivolda::flash {
namespace {

using testing::Hex_At;

Filter Blur(double x, double y, int passes) {
  Filter f;
  f.kind = Filter::Kind::Blur;
  f.blur_x = x;
  f.blur_y = y;
  f.passes = passes;
  return f;
}

struct Spread {
  int left, top, right, bottom;
  long alpha_sum;
};

// Where the blurred pixel reaches and how much alpha it holds in all.
Spread Spread_Of(const Surface& s) {
  Spread r{s.width(), s.height(), -1, -1, 0};
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      const std::uint32_t a = s.at(x, y) >> 24;
      if (a == 0) continue;
      r.alpha_sum += a;
      r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x), std::max(r.bottom, y), r.alpha_sum};
    }
  return r;
}

TEST(Blur, SinglePixelSpreadsByPassesTimesHalfTheBoxAndKeepsItsSum) {
  const struct Case {
    double blur_x, blur_y, scale;
    int passes;
    int reach_x, reach_y;
  } cases[] = {
      {0, 0, 1, 1, 0, 0},    // no blur
      {1, 1, 1, 3, 0, 0},    // a box one pixel wide is no blur either
      {2, 2, 1, 1, 1, 1},    // 1/2 1 1/2
      {3, 3, 1, 1, 1, 1},
      {4, 4, 1, 1, 2, 2},
      {5, 5, 1, 2, 4, 4},    // medium quality
      {9, 9, 1, 3, 12, 12},  // high quality
      {9, 1, 1, 3, 12, 0},   // across only
      {4, 2, 2, 1, 4, 2},    // the device scale widens the box
      {300, 0, 1, 1, 127, 0},  // Flash's blur ends at 255
  };
  for (const Case& c : cases) {
    const int centre = 200;
    Surface s(2 * centre + 1, 2 * centre + 1);
    s.row(centre)[centre] = 0xFFFFFFFF;
    Pixel_Rect area{centre, centre, centre + 1, centre + 1};
    const std::vector<Filter> filters{Blur(c.blur_x, c.blur_y, c.passes)};
    const Filter_Margins m = Filters_Reach(filters, c.scale, c.scale);
    Apply_Filters(s, area, filters, c.scale, c.scale);
    const Spread spread = Spread_Of(s);
    const std::string what = std::to_string(c.blur_x) + "x" + std::to_string(c.blur_y) + " passes " +
                             std::to_string(c.passes) + " scale " + std::to_string(c.scale);
    // One pass reaches exactly; with more, the far tails round away to 0 at 8 bits.
    const auto reaches = [&](int got, int reach) { return c.passes == 1 ? got == reach : got <= reach && got >= reach / 2; };
    EXPECT_TRUE(reaches(centre - spread.left, c.reach_x)) << what << ": " << spread.left;
    EXPECT_TRUE(reaches(spread.right - centre, c.reach_x)) << what << ": " << spread.right;
    EXPECT_TRUE(reaches(centre - spread.top, c.reach_y)) << what << ": " << spread.top;
    EXPECT_TRUE(reaches(spread.bottom - centre, c.reach_y)) << what << ": " << spread.bottom;
    EXPECT_EQ(m.left, c.reach_x) << what;
    EXPECT_EQ(m.bottom, c.reach_y) << what;
    EXPECT_EQ(area.x0, centre - c.reach_x) << what;
    EXPECT_EQ(area.y1, centre + 1 + c.reach_y) << what;
    // The sum is kept but for rounding: within a few for one pass, within a tenth for several.
    EXPECT_LE(std::abs(spread.alpha_sum - 255), c.passes == 1 ? 3 : 26) << what << ": " << spread.alpha_sum;
    // Symmetric, highest in the middle, every channel alike (white stays white).
    EXPECT_EQ(s.at(centre - 1, centre), s.at(centre + 1, centre)) << what;
    EXPECT_EQ(s.at(centre, centre - 1), s.at(centre, centre + 1)) << what;
    EXPECT_GE(s.at(centre, centre) >> 24, s.at(centre + 1, centre) >> 24) << what;
    EXPECT_EQ(s.at(centre, centre) & 0xFF, s.at(centre, centre) >> 24) << what;
  }
}

TEST(Blur, BoxValuesOfOneBlurredPixel) {
  const struct Case {
    double blur;
    const char *centre, *side, *corner;
  } cases[] = {
      {3, "1C1C1C1C", "1C1C1C1C", "1C1C1C1C"},  // 255/3 = 85, then 85/3 = 28 everywhere in the box
      {2, "40404040", "20202020", "10101010"},  // weights 1/4 1/2 1/4 each way: 64, 32, 16
  };
  for (const Case& c : cases) {
    Surface s(5, 5);
    s.row(2)[2] = 0xFFFFFFFF;
    Pixel_Rect area{2, 2, 3, 3};
    Apply_Filters(s, area, {Blur(c.blur, c.blur, 1)}, 1, 1);
    EXPECT_EQ(Hex_At(s, 2, 2), c.centre) << c.blur;
    EXPECT_EQ(Hex_At(s, 3, 2), c.side) << c.blur;
    EXPECT_EQ(Hex_At(s, 1, 1), c.corner) << c.blur;
    EXPECT_EQ(Hex_At(s, 0, 0), "00000000") << c.blur;
  }
}

TEST(Blur, ResultIsClippedToTheLayer) {
  Surface s(4, 4, 0);
  testing::Fill(s, {0, 0, 2, 2}, 0xFF00FF00);
  Pixel_Rect area{0, 0, 2, 2};
  Apply_Filters(s, area, {Blur(9, 9, 3)}, 1, 1);
  EXPECT_EQ(area.x0, 0);
  EXPECT_EQ(area.x1, 4);
  EXPECT_EQ(area.y1, 4);
  EXPECT_GT(s.at(3, 3) >> 24, 0u);
  EXPECT_EQ(s.at(0, 0) & 0x00FF00FFu, 0u);  // green only
}

TEST(Blur, KernelWidths) {
  const struct Case {
    double width;
    int radius, edge, reach;
  } cases[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1.5, 0, 4, 1}, {2, 0, 8, 1}, {3, 1, 0, 1}, {6, 2, 8, 3},
               {255, 127, 0, 127}, {5000, 511, 8, 512}};
  for (const Case& c : cases) {
    const Box_Kernel k = Box_Kernel::Of_Width(c.width);
    EXPECT_EQ(k.radius, c.radius) << c.width;
    EXPECT_EQ(k.edge, c.edge) << c.width;
    EXPECT_EQ(k.reach(), c.reach) << c.width;
  }
}

}  // namespace
}  // namespace tivolda::flash
