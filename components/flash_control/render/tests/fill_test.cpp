// Fills: the rule that makes each fill style's region from the edges that
// have it on either side, anti-aliased edges, style groups, clip and mask.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "shape_builder.hpp"

namespace tivolda::flash {
namespace {

using testing::Shape_Builder;
using testing::Straight;

constexpr Rgba kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255};

struct Probe {
  int x, y;
  Rgba expected;
};

struct Fill_Case {
  std::string name;
  std::function<Shape(Shape_Builder&)> make;
  std::vector<Probe> probes;
};

void Expect_Near(Rgba got, Rgba want, int tolerance, const std::string& where) {
  EXPECT_NEAR(got.r, want.r, tolerance) << where;
  EXPECT_NEAR(got.g, want.g, tolerance) << where;
  EXPECT_NEAR(got.b, want.b, tolerance) << where;
  EXPECT_NEAR(got.a, want.a, tolerance) << where;
}

void PrintTo(const Fill_Case& c, std::ostream* os) { *os << c.name; }

class Fill_Rule_Test : public ::testing::TestWithParam<Fill_Case> {};

TEST_P(Fill_Rule_Test, Pixels) {
  const Fill_Case& c = GetParam();
  Shape_Builder b;
  const Shape shape = c.make(b);
  Surface surface(20, 20, 0xFFFFFFFFu);
  Shape_Renderer renderer;
  renderer.Draw(shape, testing::kPixels, {}, testing::Whole(surface), {});
  for (const Probe& p : c.probes)
    Expect_Near(Straight(surface.at(p.x, p.y)), p.expected, 2,
                c.name + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
}

Shape Two_Overlapping(Shape_Builder& b) {
  const auto red = b.Fill(kRed);
  b.Rect(2, 2, 12, 12, red).Rect(6, 6, 16, 16, red);
  return b.shape();
}

const Rgba kHalfRed{255, 128, 128, 255};
const Rgba kPurple{128, 0, 128, 255};

INSTANTIATE_TEST_SUITE_P(
    Cases, Fill_Rule_Test,
    ::testing::Values(
        Fill_Case{"fill1_clockwise",
                  [](Shape_Builder& b) { return b.Rect(2, 2, 10, 10, b.Fill(kRed)).shape(); },
                  {{2, 2, kRed}, {9, 9, kRed}, {1, 5, kWhite}, {10, 5, kWhite}, {5, 10, kWhite}}},
        Fill_Case{"fill0_counter_clockwise",
                  [](Shape_Builder& b) {
                    return b.Polygon({{2, 2}, {2, 10}, {10, 10}, {10, 2}}, 0, b.Fill(kRed)).shape();
                  },
                  {{2, 2, kRed}, {9, 9, kRed}, {1, 5, kWhite}, {10, 5, kWhite}}},
        Fill_Case{"half_pixel_edges",
                  [](Shape_Builder& b) { return b.Rect(2.5, 2, 10, 9.5, b.Fill(kRed)).shape(); },
                  {{2, 5, kHalfRed}, {3, 5, kRed}, {5, 9, kHalfRed}, {5, 8, kRed}}},
        Fill_Case{"overlap_of_one_fill_is_empty",
                  Two_Overlapping,
                  {{3, 3, kRed}, {8, 8, kWhite}, {11, 11, kWhite}, {14, 14, kRed}, {13, 4, kWhite}}},
        Fill_Case{"nonzero_fills_the_overlap",
                  [](Shape_Builder& b) {
                    b.Nonzero();
                    return Two_Overlapping(b);
                  },
                  {{3, 3, kRed}, {8, 8, kRed}, {14, 14, kRed}}},
        Fill_Case{"shared_edge_has_no_seam",
                  [](Shape_Builder& b) {
                    const auto red = b.Fill(kRed), blue = b.Fill(kBlue);
                    // One edge between red (left) and blue (right) at x = 8.5, going down.
                    b.Edges({8.5, 2}, {{{8.5, 12}}}, red, blue, 0);
                    b.Edges({8.5, 12}, {{{2, 12}}, {{2, 2}}, {{8.5, 2}}}, red, 0, 0);
                    b.Edges({8.5, 2}, {{{15, 2}}, {{15, 12}}, {{8.5, 12}}}, blue, 0, 0);
                    return b.shape();
                  },
                  {{5, 5, kRed}, {12, 5, kBlue}, {8, 5, kPurple}}},
        Fill_Case{"same_fill_on_both_sides_cancels",
                  [](Shape_Builder& b) {
                    const auto red = b.Fill(kRed);
                    b.Rect(2, 2, 12, 12, red);
                    b.Edges({7, 2}, {{{7, 12}}}, red, red, 0);
                    return b.shape();
                  },
                  {{6, 5, kRed}, {7, 5, kRed}}},
        Fill_Case{"later_group_over_earlier",
                  [](Shape_Builder& b) {
                    b.Rect(2, 2, 12, 12, b.Fill(kRed));
                    b.New_Group();
                    b.Rect(6, 6, 16, 16, b.Fill(kBlue));
                    return b.shape();
                  },
                  {{3, 3, kRed}, {8, 8, kBlue}, {14, 14, kBlue}}},
        Fill_Case{"lines_over_fills_of_their_group",
                  [](Shape_Builder& b) {
                    const auto line = b.Line(2, kGreen);
                    b.Rect(4, 4, 14, 14, b.Fill(kRed), line);
                    return b.shape();
                  },
                  {{4, 8, kGreen}, {3, 8, kGreen}, {8, 8, kRed}, {1, 8, kWhite}}},
        Fill_Case{"translucent_fill",
                  [](Shape_Builder& b) { return b.Rect(2, 2, 10, 10, b.Fill({0, 0, 0, 128})).shape(); },
                  {{5, 5, {127, 127, 127, 255}}}}),
    [](const ::testing::TestParamInfo<Fill_Case>& i) { return i.param.name; });

TEST(Fill, Translucent_Surface_Keeps_Alpha) {
  Shape_Builder b;
  b.Rect(0, 0, 4, 4, b.Fill({255, 0, 0, 128}));
  Surface surface(4, 4, 0);
  Shape_Renderer().Draw(b.shape(), testing::kPixels, {}, testing::Whole(surface), {});
  EXPECT_EQ(surface.at(1, 1), Premultiplied({255, 0, 0, 128}));
}

TEST(Fill, Clip_Rectangle_Is_Respected) {
  Shape_Builder b;
  b.Rect(0, 0, 20, 20, b.Fill(kRed));
  Surface surface(20, 20, 0xFFFFFFFFu);
  Shape_Renderer renderer;
  renderer.Draw(b.shape(), testing::kPixels, {}, {&surface, {5, 6, 9, 12}, nullptr}, {});
  EXPECT_EQ(surface.at(5, 6), 0xFFFF0000u);
  EXPECT_EQ(surface.at(8, 11), 0xFFFF0000u);
  EXPECT_EQ(surface.at(4, 6), 0xFFFFFFFFu);
  EXPECT_EQ(surface.at(9, 6), 0xFFFFFFFFu);
  EXPECT_EQ(surface.at(5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(surface.at(5, 12), 0xFFFFFFFFu);
}

TEST(Fill, Shape_Beyond_The_Surface_Fills_To_Its_Edges) {
  Shape_Builder b;
  b.Rect(-1000, -50, 5000, 3, b.Fill(kRed));
  Surface surface(10, 10, 0xFFFFFFFFu);
  Shape_Renderer().Draw(b.shape(), testing::kPixels, {}, testing::Whole(surface), {});
  EXPECT_EQ(surface.at(0, 0), 0xFFFF0000u);
  EXPECT_EQ(surface.at(9, 2), 0xFFFF0000u);
  EXPECT_EQ(surface.at(9, 3), 0xFFFFFFFFu);
}

// Rows crossed only by upright edges are converted once for all of them: the picture is the same
// as converting row by row (a clip one row high each time).
TEST(Fill, Upright_Edges_Spanning_Rows_Match_Row_By_Row) {
  Shape_Builder b;
  const auto red = b.Fill({255, 0, 0, 200}), blue = b.Fill(kBlue);
  b.Rect(1.5, 2.25, 9.75, 17.5, red);
  b.Rect(4, 5.5, 6.5, 9, red);  // a hole (even-odd), its edges starting within the block
  b.Polygon({{12, 1}, {18.25, 1}, {18.25, 19.75}, {12, 19.75}, {14, 10}}, blue);  // slanted edges part way
  const Shape& shape = b.shape();
  Surface whole(20, 20, 0xFF808080u), rows(20, 20, 0xFF808080u);
  Shape_Renderer renderer;
  renderer.Draw(shape, testing::kPixels, {}, testing::Whole(whole), {});
  for (int y = 0; y < 20; ++y) renderer.Draw(shape, testing::kPixels, {}, {&rows, {0, y, 20, y + 1}, nullptr}, {});
  EXPECT_EQ(whole.pixels(), rows.pixels());
  EXPECT_EQ(whole.at(5, 7), 0xFF808080u) << "the hole";
  EXPECT_NE(whole.at(5, 4), 0xFF808080u);
}

// Rows crossed by a few lines take a short way; rows crossed by many take the general way (here
// five edges left of the clip, each there and straight back, which cancel). Both give the same
// picture.
TEST(Fill, Simple_Rows_Match_The_General_Way) {
  for (int seed = 1; seed <= 40; ++seed) {
    Shape_Builder plain, extra;
    std::uint32_t state = static_cast<std::uint32_t>(seed) * 2654435761u;
    const auto next = [&state]() {
      state = state * 1664525u + 1013904223u;
      return static_cast<double>(state >> 8) / 16777216.0;
    };
    std::vector<Point> points;
    const double cx = 20 + next() * 10, cy = 15 + next() * 5;
    const int corners = 3 + seed % 9;  // stars of up to 11 points: several lines share rows
    for (int k = 0; k < corners; ++k) {
      const double a = k * 2 * 3.14159265358979 / corners, r = 3 + next() * 12;
      points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    for (Shape_Builder* b : {&plain, &extra}) {
      const auto red = b->Fill({200, 30, 30, 255});
      b->Open(points, red, 0, 0, true);
      if (b == &extra)
        for (int k = 0; k < 5; ++k) b->Open({{1 + k * 0.5, 0}, {1.2 + k * 0.5, 32}}, red, 0, 0, true);
    }
    Surface a(40, 32, 0xFFFFFFFFu), c(40, 32, 0xFFFFFFFFu);
    Shape_Renderer().Draw(plain.shape(), testing::kPixels, {}, {&a, {6, 0, 40, 32}, nullptr}, {});
    Shape_Renderer().Draw(extra.shape(), testing::kPixels, {}, {&c, {6, 0, 40, 32}, nullptr}, {});
    EXPECT_EQ(a.pixels(), c.pixels()) << "seed " << seed;
  }
}

TEST(Fill, Mask_Scales_Coverage) {
  Shape_Builder b;
  b.Rect(0, 0, 10, 10, b.Fill({0, 0, 0, 255}));
  Surface surface(10, 10, 0xFFFFFFFFu);
  Coverage_Mask mask;
  mask.Resize(10, 10);
  mask.bounds = {0, 0, 5, 10};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 5; ++x) mask.alpha[static_cast<std::size_t>(y * 10 + x)] = x < 2 ? 255 : 128;
  Shape_Renderer().Draw(b.shape(), testing::kPixels, {}, {&surface, surface.area(), &mask}, {});
  EXPECT_EQ(surface.at(1, 4), 0xFF000000u);
  Expect_Near(Straight(surface.at(3, 4)), {127, 127, 127, 255}, 1, "half mask");
  EXPECT_EQ(surface.at(7, 4), 0xFFFFFFFFu);
}

TEST(Fill, Colour_Transform_Applies_To_Solid_Fills) {
  Shape_Builder b;
  b.Rect(0, 0, 4, 4, b.Fill({200, 100, 50, 255}));
  Surface surface(4, 4, 0);
  Color_Transform ct;
  ct.mult[0] = 128;
  ct.add[2] = 100;
  ct.mult[3] = 128;
  Shape_Renderer().Draw(b.shape(), testing::kPixels, ct, testing::Whole(surface), {});
  Expect_Near(Straight(surface.at(2, 2)), {100, 100, 150, 128}, 2, "transformed");
}

// A crafted zigzag of 65,536 edges, each the height of the stage: left out whole, at once.
TEST(Budget, Huge_Zigzag_Is_Cut_Off_Quickly) {
  Shape_Builder b;
  const auto red = b.Fill(kRed);
  std::vector<Point> points;
  for (int i = 0; i < 65536; ++i) points.push_back({(i % 640) + 0.5 * (i / 640 % 2), i % 2 ? 479.0 : 0.0});
  b.Open(points, red, 0, b.Line(0, kBlue), true);
  Surface surface(640, 480, 0xFFFFFFFFu);
  Shape_Renderer renderer;
  const auto start = std::chrono::steady_clock::now();
  renderer.Draw(b.shape(), testing::kPixels, {}, testing::Whole(surface), {});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  RecordProperty("seconds", std::to_string(seconds));
  EXPECT_LT(renderer.budget(), Shape_Renderer::kFrameWork);
  EXPECT_EQ(surface.at(320, 240), 0xFFFFFFFFu) << "left out";
  // What is left still draws a small shape.
  Shape_Builder small;
  small.Rect(0, 0, 4, 4, small.Fill(kRed));
  renderer.Draw(small.shape(), testing::kPixels, {}, testing::Whole(surface), {});
  EXPECT_EQ(surface.at(1, 1), 0xFFFF0000u);
}

TEST(Budget, Nothing_Is_Drawn_Without_Budget_And_Work_Is_Charged) {
  Shape_Builder b;
  b.Rect(0, 0, 10, 10, b.Fill(kRed));
  Surface surface(10, 10, 0xFFFFFFFFu);
  Shape_Renderer renderer;
  renderer.Set_Budget(0);
  renderer.Draw(b.shape(), testing::kPixels, {}, testing::Whole(surface), {});
  EXPECT_EQ(surface.at(5, 5), 0xFFFFFFFFu);
  renderer.Set_Budget(1e6);
  renderer.Draw(b.shape(), testing::kPixels, {}, testing::Whole(surface), {});
  EXPECT_EQ(surface.at(5, 5), 0xFFFF0000u);
  EXPECT_LT(renderer.budget(), 1e6 - 100);
  EXPECT_GT(renderer.budget(), 1e6 - 2000);
}

}  // namespace
}  // namespace tivolda::flash
