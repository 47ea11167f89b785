// The renderer's other entry points: coverage for masks, glyphs in one
// colour, device bounds; and curved fills.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "shape_builder.hpp"

namespace tivolda::flash {
namespace {

using testing::Shape_Builder;
using testing::Straight;

constexpr double kPi = 3.14159265358979323846;

// A circle of radius r around (cx, cy) from eight curves.
Shape_Builder& Circle(Shape_Builder& b, double cx, double cy, double r, std::uint32_t fill) {
  std::vector<Shape_Builder::Piece> pieces;
  const double k = r / std::cos(kPi / 8);
  for (int i = 1; i <= 8; ++i) {
    const double a = i * kPi / 4, m = a - kPi / 8;
    pieces.push_back({{cx + r * std::cos(a), cy + r * std::sin(a)}, true, {cx + k * std::cos(m), cy + k * std::sin(m)}});
  }
  Path p;
  Point at{cx + r, cy};
  b.Edges(at, {pieces[0], pieces[1], pieces[2], pieces[3], pieces[4], pieces[5], pieces[6], pieces[7]}, fill, 0, 0);
  return b;
}

TEST(Curves, Circle_Covers_Its_Area) {
  Shape_Builder b;
  Circle(b, 20, 20, 15, b.Fill({0, 0, 0, 255}));
  Surface surface(40, 40, 0xFFFFFFFFu);
  Shape_Renderer().Draw(b.shape(), testing::kPixels, {}, testing::Whole(surface), {});
  double area = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) area += (255 - Straight(surface.at(x, y)).r) / 255.0;
  EXPECT_NEAR(area, kPi * 15 * 15, 2);
  EXPECT_EQ(surface.at(20, 20), 0xFF000000u);
  EXPECT_EQ(surface.at(20, 4), 0xFFFFFFFFu);
  EXPECT_EQ(surface.at(31, 31), 0xFFFFFFFFu);  // its nearest corner is 15.6 from the centre
}

TEST(Coverage, Fills_And_Lines_Add_Into_The_Mask_By_Maximum) {
  Shape_Builder b;
  b.Rect(2, 2, 8.5, 10, b.Fill({1, 2, 3, 40}));  // a fill's colour and alpha do not matter
  b.Open({{12, 5}, {18, 5}}, 0, 0, b.Line(2, {0, 0, 0, 10}), false);
  Coverage_Mask mask;
  mask.Resize(20, 20);
  mask.alpha[static_cast<std::size_t>(3 * 20 + 3)] = 7;
  mask.alpha[static_cast<std::size_t>(15 * 20 + 15)] = 99;
  mask.bounds = {3, 3, 16, 16};
  Shape_Renderer().Draw_Coverage(b.shape(), testing::kPixels, mask, {0, 0, 20, 20});
  const auto at = [&](int x, int y) { return mask.alpha[static_cast<std::size_t>(y * 20 + x)]; };
  EXPECT_EQ(at(3, 3), 255);
  EXPECT_EQ(at(2, 2), 255);
  EXPECT_NEAR(at(8, 5), 128, 1);
  EXPECT_EQ(at(9, 5), 0);
  EXPECT_EQ(at(15, 4), 255);
  EXPECT_EQ(at(15, 15), 99) << "kept";
  EXPECT_EQ(at(1, 1), 0);
  EXPECT_LE(mask.bounds.x0, 2);
  EXPECT_LE(mask.bounds.y0, 2);
  EXPECT_GE(mask.bounds.x1, 18);
  EXPECT_GE(mask.bounds.y1, 16);
}

TEST(Coverage, Clip_Bounds_The_Mask) {
  Shape_Builder b;
  b.Rect(0, 0, 20, 20, b.Fill({0, 0, 0, 255}));
  Coverage_Mask mask;
  mask.Resize(20, 20);
  Shape_Renderer().Draw_Coverage(b.shape(), testing::kPixels, mask, {5, 5, 10, 10});
  EXPECT_EQ(mask.alpha[5 * 20 + 5], 255);
  EXPECT_EQ(mask.alpha[4 * 20 + 5], 0);
  EXPECT_EQ(mask.alpha[5 * 20 + 10], 0);
}

TEST(Solid, Every_Fill_In_One_Colour_Without_Lines) {
  Shape_Builder b;
  const auto red = b.Fill({255, 0, 0, 255}), blue = b.Fill({0, 0, 255, 255});
  // Two fills meeting at x = 8: one glyph in one colour, no seam between them.
  b.Edges({8, 2}, {{{8, 12}}}, red, blue, 0);
  b.Edges({8, 12}, {{{2, 12}}, {{2, 2}}, {{8, 2}}}, red, 0, b.Line(4, {0, 255, 0, 255}));
  b.Edges({8, 2}, {{{15, 2}}, {{15, 12}}, {{8, 12}}}, blue, 0, 0);
  Surface surface(20, 20, 0xFFFFFFFFu);
  Shape_Renderer().Draw_Solid(b.shape(), testing::kPixels, {0, 128, 0, 255}, testing::Whole(surface));
  EXPECT_EQ(surface.at(4, 4), 0xFF008000u);
  EXPECT_EQ(surface.at(8, 4), 0xFF008000u);
  EXPECT_EQ(surface.at(12, 4), 0xFF008000u);
  EXPECT_EQ(surface.at(1, 4), 0xFFFFFFFFu) << "no line";
}

TEST(Bounds, Device_Bounds_Include_Lines_And_The_Matrix) {
  Shape_Builder b;
  b.Rect(10, 10, 20, 30, b.Fill({0, 0, 0, 255}), b.Line(4, {0, 0, 0, 255}));
  const Shape& shape = b.shape();
  const Matrix m{2 / testing::kTwips, 0, 0, 2 / testing::kTwips, 5, -3};
  const Pixel_Rect r = Shape_Renderer::Device_Bounds(shape, m);
  EXPECT_LE(r.x0, 5 + 20 - 4);
  EXPECT_LE(r.y0, -3 + 20 - 4);
  EXPECT_GE(r.x1, 5 + 40 + 4);
  EXPECT_GE(r.y1, -3 + 60 + 4);
  EXPECT_GE(r.x0, 5 + 20 - 8);
  EXPECT_LE(r.x1, 5 + 40 + 8);
  // Every pixel drawn lies inside.
  Surface surface(80, 80, 0);
  Shape_Renderer().Draw(shape, m, {}, testing::Whole(surface), {});
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x)
      if (surface.at(x, y) != 0) {
        EXPECT_TRUE(x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) << x << "," << y;
      }
  EXPECT_TRUE(Shape_Renderer::Device_Bounds(Shape{}, m).empty());
}

TEST(Robustness, Bad_Numbers_And_Indices_Draw_Nothing_Harmful) {
  Shape_Builder b;
  const auto red = b.Fill({255, 0, 0, 255});
  b.Rect(1, 1, 5, 5, red);
  b.Rect(1, 1, 5, 5, 99, 77);  // styles that do not exist
  Shape shape = b.shape();
  shape.paths[0].edges[1].to = {std::nan(""), 1e308};
  Surface surface(10, 10, 0xFFFFFFFFu);
  Shape_Renderer renderer;
  renderer.Draw(shape, testing::kPixels, {}, testing::Whole(surface), {});
  renderer.Draw(b.shape(), {1e300, 0, 0, 1e300, 0, 0}, {}, testing::Whole(surface), {});
  renderer.Draw(b.shape(), {0, 0, 0, 0, 3, 3}, {}, testing::Whole(surface), {});
  renderer.Draw(b.shape(), testing::kPixels, {}, {&surface, {-5, -5, 100, 100}, nullptr}, {});
  EXPECT_EQ(surface.at(2, 2), 0xFFFF0000u);
}

// Drawn again from the coverage kept: the same pixels and the same work as converted anew, for
// fills and lines, a changed matrix and a changed clip, and a budget that cuts the pass short.
TEST(Kept, Drawn_Again_As_Converted_Anew) {
  Shape_Builder b;
  const std::uint32_t line = b.Line(2.5, {10, 20, 200, 255});
  b.Edges({4, 4}, {{{40, 20}, true, {30, 2}}, {{12, 36}}, {{4, 4}}}, b.Fill(Rgba{200, 40, 40, 255}), 0, line);
  const auto shape = std::make_shared<const Shape>(b.shape());
  const Matrix moved{1.3 / testing::kTwips, 0.2 / testing::kTwips, -0.1 / testing::kTwips, 1 / testing::kTwips, 3.25, 1.5};
  struct Case {
    Matrix m;
    Pixel_Rect clip;
    double budget;
  };
  const Case cases[] = {{testing::kPixels, {0, 0, 48, 48}, Shape_Renderer::kFrameWork},
                        {moved, {0, 0, 48, 48}, Shape_Renderer::kFrameWork},
                        {moved, {5, 7, 30, 25}, Shape_Renderer::kFrameWork},
                        {testing::kPixels, {0, 0, 48, 48}, 3000}};
  Shape_Renderer keeping;
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      Surface want(48, 48, 0xFFFFFFFFu), got(48, 48, 0xFFFFFFFFu);
      Shape_Renderer fresh;
      fresh.Set_Budget(c.budget);
      fresh.Draw(*shape, c.m, {}, {&want, c.clip, nullptr}, {});
      keeping.Set_Budget(c.budget);
      keeping.Draw_Kept(shape, c.m, {}, {&got, c.clip, nullptr}, {});
      EXPECT_EQ(want.pixels(), got.pixels()) << "round " << round << " budget " << c.budget;
      EXPECT_DOUBLE_EQ(fresh.budget(), keeping.budget());
    }
}

}  // namespace
}  // namespace tivolda::flash
