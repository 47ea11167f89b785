// Lines: caps, joins and the miter limit at known pixels, closing, hairlines,
// widths under the matrix and the no-scale flags, lines filled with a fill.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "shape_builder.hpp"

namespace tivolda::flash {
namespace {

using testing::Shape_Builder;
using testing::Straight;

constexpr Rgba kBlack{0, 0, 0, 255};

// How much of the pixel the line covers, 0..255 (black drawn over white).
int Covered(const Surface& s, int x, int y) { return 255 - Straight(s.at(x, y)).r; }

struct Stroke_Case {
  std::string name;
  std::function<Line_Style()> style;
  std::vector<Point> points;  // pixels
  bool closed = false;
  std::vector<std::pair<Point, int>> probes;  // pixel, coverage 0..255 (within 40)
  Matrix matrix = testing::kPixels;
};

Line_Style Style(double width_px, Cap cap = Cap::Round, Join join = Join::Round, double miter = 3) {
  Line_Style l;
  l.width = static_cast<std::uint16_t>(width_px * testing::kTwips);
  l.color = kBlack;
  l.start_cap = l.end_cap = cap;
  l.join = join;
  l.miter_limit = miter;
  return l;
}

void PrintTo(const Stroke_Case& c, std::ostream* os) { *os << c.name; }

class Stroke_Test : public ::testing::TestWithParam<Stroke_Case> {};

TEST_P(Stroke_Test, Coverage_At_Known_Pixels) {
  const Stroke_Case& c = GetParam();
  Shape_Builder b;
  b.Open(c.points, 0, 0, b.Line(c.style()), c.closed);
  Surface surface(30, 30, 0xFFFFFFFFu);
  Shape_Renderer().Draw(b.shape(), c.matrix, {}, testing::Whole(surface), {});
  for (const auto& [p, want] : c.probes)
    EXPECT_NEAR(Covered(surface, static_cast<int>(p.x), static_cast<int>(p.y)), want, 40)
        << c.name << " at " << p.x << "," << p.y;
}

// A horizontal line 4 pixels wide from (5, 10) to (15, 10): rows 8..11 covered.
const std::vector<Point> kBar{{5, 10}, {15, 10}};
// A right angle: right along y = 5, then down along x = 15; its outer corner is at (17, 3).
const std::vector<Point> kCorner{{5, 5}, {15, 5}, {15, 15}};

INSTANTIATE_TEST_SUITE_P(
    Cases, Stroke_Test,
    ::testing::Values(
        // Hairlines, and lines with pixel hinting, lie on whole pixels: an odd width centred on a
        // pixel's centre, an even one between pixels.
        Stroke_Case{"hairline_on_pixel_centres", [] { return Style(0.5); }, kBar, false,
                    {{{10, 10}, 255}, {{10, 9}, 0}, {{10, 11}, 0}}},
        Stroke_Case{"hinted_odd_width", [] { auto l = Style(3, Cap::None); l.pixel_hinting = true; return l; },
                    kBar, false, {{{10, 8}, 0}, {{10, 9}, 255}, {{10, 11}, 255}, {{10, 12}, 0}}},
        Stroke_Case{"hinted_even_width", [] { auto l = Style(4, Cap::None); l.pixel_hinting = true; return l; },
                    {{5, 10.4}, {15, 10.4}}, false, {{{10, 8}, 255}, {{10, 11}, 255}, {{10, 7}, 0}, {{10, 12}, 0}}},
        Stroke_Case{"unhinted_odd_width_straddles", [] { return Style(3, Cap::None); }, kBar, false,
                    {{{10, 8}, 128}, {{10, 11}, 128}, {{10, 9}, 255}}},
        Stroke_Case{"body", [] { return Style(4); }, kBar, false,
                    {{{10, 8}, 255}, {{10, 11}, 255}, {{10, 7}, 0}, {{10, 12}, 0}}},
        Stroke_Case{"round_cap", [] { return Style(4); }, kBar, false,
                    {{{3, 9}, 255}, {{3, 10}, 255}, {{2, 10}, 0}, {{3, 8}, 80}, {{16, 9}, 255}, {{17, 10}, 0}}},
        Stroke_Case{"square_cap", [] { return Style(4, Cap::Square); }, kBar, false,
                    {{{3, 8}, 255}, {{3, 11}, 255}, {{16, 8}, 255}, {{2, 10}, 0}, {{17, 10}, 0}}},
        Stroke_Case{"no_cap", [] { return Style(4, Cap::None); }, kBar, false,
                    {{{4, 9}, 0}, {{5, 9}, 255}, {{14, 9}, 255}, {{15, 9}, 0}}},
        Stroke_Case{"miter_join", [] { return Style(4, Cap::None, Join::Miter); }, kCorner, false,
                    {{{16, 3}, 255}, {{16, 4}, 255}, {{10, 3}, 255}, {{16, 10}, 255}, {{17, 3}, 0}}},
        Stroke_Case{"round_join", [] { return Style(4, Cap::None, Join::Round); }, kCorner, false,
                    {{{16, 3}, 80}, {{15, 3}, 225}, {{16, 4}, 230}, {{12, 8}, 0}}},
        Stroke_Case{"bevel_join", [] { return Style(4, Cap::None, Join::Bevel); }, kCorner, false,
                    {{{16, 3}, 0}, {{15, 3}, 128}, {{16, 4}, 128}, {{14, 3}, 255}}},
        // A sharp turn: the miter would reach 2 / cos(83.7 degrees) = 18 pixels past the corner at x = 20;
        // a limit of 2 (half widths) cuts it 4 pixels past it.
        Stroke_Case{"miter_limit_cuts", [] { return Style(4, Cap::None, Join::Miter, 2); },
                    {{2, 8}, {20, 10}, {2, 12}}, false, {{{21, 10}, 255}, {{23, 10}, 255}, {{24, 10}, 0}, {{27, 10}, 0}}},
        Stroke_Case{"miter_within_limit", [] { return Style(4, Cap::None, Join::Miter, 20); },
                    {{2, 8}, {20, 10}, {2, 12}}, false, {{{26, 10}, 255}, {{29, 10}, 255}}},
        Stroke_Case{"closed_is_joined_at_its_start", [] { return Style(4, Cap::None, Join::Miter); },
                    {{5, 5}, {20, 5}, {20, 20}, {5, 20}}, true, {{{3, 3}, 255}, {{21, 21}, 255}, {{12, 12}, 0}}},
        Stroke_Case{"no_close_gets_caps",
                    [] {
                      Line_Style l = Style(4, Cap::None, Join::Miter);
                      l.no_close = true;
                      return l;
                    },
                    {{5, 5}, {20, 5}, {20, 20}, {5, 20}}, true, {{{3, 3}, 0}, {{21, 21}, 255}, {{4, 8}, 255}}},
        Stroke_Case{"hairline_is_one_pixel", [] { return Style(0); }, {{2, 10.5}, {25, 10.5}}, false,
                    {{{10, 10}, 255}, {{10, 9}, 0}, {{10, 11}, 0}}},
        Stroke_Case{"thin_line_is_one_pixel", [] { return Style(0.2); }, {{2, 10.5}, {25, 10.5}}, false,
                    {{{10, 10}, 255}, {{10, 9}, 0}}},
        // Width scales with the matrix (twice: 8 pixels) unless both no-scale flags keep it in pixels.
        Stroke_Case{"width_scales", [] { return Style(4); }, {{1, 5}, {12, 5}}, false,
                    {{{10, 6}, 255}, {{10, 13}, 255}, {{10, 5}, 0}, {{10, 14}, 0}},
                    {2 / testing::kTwips, 0, 0, 2 / testing::kTwips, 0, 0}},
        Stroke_Case{"no_scale_keeps_pixels",
                    [] {
                      Line_Style l = Style(4);
                      l.no_hscale = l.no_vscale = true;
                      return l;
                    },
                    {{1, 5}, {12, 5}}, false, {{{10, 8}, 255}, {{10, 11}, 255}, {{10, 7}, 0}, {{10, 12}, 0}},
                    {2 / testing::kTwips, 0, 0, 2 / testing::kTwips, 0, 0}}),
    [](const ::testing::TestParamInfo<Stroke_Case>& i) { return i.param.name; });

TEST(Stroke, Curved_Line_Follows_The_Curve) {
  Shape_Builder b;
  // A half circle-like curve from (5, 20) over (15, 0) to (25, 20): its middle at (15, 10).
  b.Edges({5, 20}, {{{25, 20}, true, {15, 0}}}, 0, 0, b.Line(Style(2)));
  Surface surface(30, 30, 0xFFFFFFFFu);
  Shape_Renderer().Draw(b.shape(), testing::kPixels, {}, testing::Whole(surface), {});
  EXPECT_GT(Covered(surface, 15, 9), 200);
  EXPECT_GT(Covered(surface, 15, 10), 200);
  EXPECT_LT(Covered(surface, 15, 12), 10);
  EXPECT_LT(Covered(surface, 15, 7), 10);
}

TEST(Stroke, Line_Filled_With_A_Gradient) {
  Line_Style l = Style(6, Cap::None);
  Fill_Style f;
  f.kind = Fill_Style::Kind::Linear;
  const double k = 20 * testing::kTwips / 32768;
  f.matrix = {k, 0, 0, k, 10 * testing::kTwips, 0};  // across x 0..20
  f.gradient.stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}};
  l.fill = f;
  Shape_Builder b;
  b.Open({{0, 10}, {20, 10}}, 0, 0, b.Line(l), false);
  Surface surface(20, 20, 0xFFFFFFFFu);
  Shape_Renderer().Draw(b.shape(), testing::kPixels, {}, testing::Whole(surface), {});
  const Rgba left = Straight(surface.at(1, 10)), right = Straight(surface.at(18, 10));
  EXPECT_GT(left.r, 230);
  EXPECT_LT(left.b, 25);
  EXPECT_GT(right.b, 230);
  EXPECT_EQ(surface.at(10, 5), 0xFFFFFFFFu);
}

TEST(Stroke, Translucent_Line_Crossing_Itself_Is_Not_Darker) {
  Line_Style l = Style(2, Cap::None);
  l.color = {0, 0, 0, 128};
  Shape_Builder b;
  b.Open({{2, 10}, {20, 10}, {20, 2}, {10, 2}, {10, 18}}, 0, 0, b.Line(l), false);
  Surface surface(30, 30, 0xFFFFFFFFu);
  Shape_Renderer().Draw(b.shape(), testing::kPixels, {}, testing::Whole(surface), {});
  EXPECT_NEAR(Straight(surface.at(10, 9)).r, 127, 2) << "the crossing";
  EXPECT_NEAR(Straight(surface.at(5, 9)).r, 127, 2);
}

}  // namespace
}  // namespace tivolda::flash
