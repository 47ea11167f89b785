// Paints: gradients of each kind and spread at known positions, the two
// interpolations, the colour transform on stops, and bitmap fills sampled
// nearest and bilinear, repeating and clipped.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "shape_builder.hpp"

namespace tivolda::flash {
namespace {

using testing::Shape_Builder;
using testing::Straight;

constexpr Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

void Expect_Near(Rgba got, Rgba want, int tolerance, const std::string& where) {
  EXPECT_NEAR(got.r, want.r, tolerance) << where;
  EXPECT_NEAR(got.g, want.g, tolerance) << where;
  EXPECT_NEAR(got.b, want.b, tolerance) << where;
  EXPECT_NEAR(got.a, want.a, tolerance) << where;
}

// The gradient square onto a square of `side` pixels whose centre is at (cx, cy).
Matrix Square(double side, double cx, double cy) {
  const double k = side * testing::kTwips / 32768;
  return {k, 0, 0, k, cx * testing::kTwips, cy * testing::kTwips};
}

Fill_Style Gradient_Fill(Fill_Style::Kind kind, Spread spread, const Matrix& m, Interpolation interpolation = Interpolation::Rgb,
                    double focal = 0) {
  Fill_Style f;
  f.kind = kind;
  f.matrix = m;
  f.gradient.stops = {{0, kRed}, {255, kBlue}};
  f.gradient.spread = spread;
  f.gradient.interpolation = interpolation;
  f.gradient.focal = focal;
  return f;
}

// Red to blue at a position t of the gradient (0..1), as the 256-entry table gives it.
Rgba At(double t) {
  const int i = static_cast<int>(std::clamp(t, 0.0, 1.0) * 255 + 0.5);
  return {static_cast<std::uint8_t>(255 - i), 0, static_cast<std::uint8_t>(i), 255};
}

struct Gradient_Case {
  std::string name;
  Fill_Style fill;
  std::vector<std::pair<Point, Rgba>> probes;  // pixel, colour
};

void PrintTo(const Gradient_Case& c, std::ostream* os) { *os << c.name; }

class Gradient_Test : public ::testing::TestWithParam<Gradient_Case> {};

TEST_P(Gradient_Test, Colours_At_Known_Positions) {
  const Gradient_Case& c = GetParam();
  Shape_Builder b;
  b.Rect(0, 0, 40, 40, b.Fill(c.fill));
  Surface surface(40, 40, 0xFFFFFFFFu);
  Shape_Renderer().Draw(b.shape(), testing::kPixels, {}, testing::Whole(surface), {});
  for (const auto& [p, want] : c.probes) {
    const std::string where = c.name + " at " + std::to_string(p.x) + "," + std::to_string(p.y);
    Expect_Near(Straight(surface.at(static_cast<int>(p.x), static_cast<int>(p.y))), want, 2, where);
  }
}

using K = Fill_Style::Kind;

INSTANTIATE_TEST_SUITE_P(
    Cases, Gradient_Test,
    ::testing::Values(
        // The square 0..20 across: pixel x has its centre at t = (x + 0.5) / 20.
        Gradient_Case{"linear_pad", Gradient_Fill(K::Linear, Spread::Pad, Square(20, 10, 10)),
                      {{{0, 5}, At(0.025)}, {{9, 5}, At(0.475)}, {{19, 30}, At(0.975)}, {{30, 5}, kBlue}}},
        Gradient_Case{"linear_repeat", Gradient_Fill(K::Linear, Spread::Repeat, Square(20, 10, 10)),
                      {{{5, 5}, At(0.275)}, {{25, 5}, At(0.275)}, {{35, 5}, At(0.775)}}},
        Gradient_Case{"linear_reflect", Gradient_Fill(K::Linear, Spread::Reflect, Square(20, 10, 10)),
                      {{{5, 5}, At(0.275)}, {{25, 5}, At(0.725)}, {{35, 5}, At(0.225)}}},
        // Centre (20, 20), radius 10 pixels.
        Gradient_Case{"radial_pad", Gradient_Fill(K::Radial, Spread::Pad, Square(20, 20, 20)),
                      {{{20, 20}, At(std::hypot(0.5, 0.5) / 10)}, {{25, 20}, At(std::hypot(5.5, 0.5) / 10)},
                       {{20, 35}, kBlue}, {{2, 2}, kBlue}}},
        Gradient_Case{"radial_repeat", Gradient_Fill(K::Radial, Spread::Repeat, Square(20, 20, 20)),
                      {{{35, 20}, At(std::hypot(15.5, 0.5) / 10 - 1)}}},
        Gradient_Case{"radial_reflect", Gradient_Fill(K::Radial, Spread::Reflect, Square(20, 20, 20)),
                      {{{35, 20}, At(2 - std::hypot(15.5, 0.5) / 10)}}},
        // Focal point half way to the right rim, at (25, 20.5): t is 0 there and 1 on the rim.
        Gradient_Case{"focal", Gradient_Fill(K::Focal, Spread::Pad, Square(20, 20, 20.5), Interpolation::Rgb, 0.5),
                      {{{25, 20}, At(0.1)}, {{27, 20}, At(2.5 / 5)}, {{22, 20}, At(2.5 / 15)}, {{38, 20}, kBlue}}},
        // Linear RGB: half way between red and blue is 0.5 in linear light: 188 in sRGB.
        Gradient_Case{"linear_rgb",
                      Gradient_Fill(K::Linear, Spread::Pad, Square(40, 20, 20), Interpolation::Linear_Rgb),
                      {{{20, 5}, {186, 0, 190, 255}}, {{0, 5}, {254, 0, 28, 255}}}}),
    [](const ::testing::TestParamInfo<Gradient_Case>& i) { return i.param.name; });

TEST(Gradient, Stops_Go_Through_The_Colour_Transform_And_Keep_Alpha) {
  Fill_Style f = Gradient_Fill(K::Linear, Spread::Pad, Square(20, 10, 10));
  f.gradient.stops = {{0, {255, 0, 0, 255}}, {128, {0, 255, 0, 128}}, {255, {0, 0, 255, 0}}};
  Shape_Builder b;
  b.Rect(0, 0, 20, 4, b.Fill(f));
  Surface surface(20, 4, 0);
  Color_Transform ct;
  ct.mult[1] = 128;
  Shape_Renderer().Draw(b.shape(), testing::kPixels, ct, testing::Whole(surface), {});
  Expect_Near(Straight(surface.at(0, 1)), {243, 6, 0, 249}, 3, "start");
  // Pixel 10 (t = 0.525, ratio 134): between the middle and the last stop.
  const double k = (134 - 128) / 127.0;
  Expect_Near(Straight(surface.at(10, 1)),
              {0, static_cast<std::uint8_t>(127 * (1 - k) + 0.5), static_cast<std::uint8_t>(255 * k + 0.5),
               static_cast<std::uint8_t>(128 * (1 - k) + 0.5)},
              3, "middle");
}

TEST(Gradient, Fifteen_Stops) {
  Fill_Style f = Gradient_Fill(K::Linear, Spread::Pad, Square(15, 7.5, 2));
  f.gradient.stops.clear();
  for (int i = 0; i < 15; ++i)
    f.gradient.stops.push_back({static_cast<std::uint8_t>(i * 255 / 14), {static_cast<std::uint8_t>(i * 17), 0, 0, 255}});
  Shape_Builder b;
  b.Rect(0, 0, 15, 4, b.Fill(f));
  Surface surface(15, 4, 0);
  Shape_Renderer().Draw(b.shape(), testing::kPixels, {}, testing::Whole(surface), {});
  for (int x = 0; x < 15; ++x) EXPECT_NEAR(Straight(surface.at(x, 1)).r, (x + 0.5) / 15 * 238, 3) << x;
}

// A 2 x 2 bitmap: red, green / blue, white; each of its pixels 5 device pixels wide.
struct Bitmap_Fixture {
  Bitmap bitmap;
  Bitmap_Fixture() {
    bitmap.width = bitmap.height = 2;
    bitmap.pixels = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  }
  Surface Draw(bool repeat, bool smooth, const Color_Transform& ct = {}, std::uint16_t id = 7) {
    Fill_Style f;
    f.kind = Fill_Style::Kind::Bitmap;
    f.bitmap = id;
    f.repeat = repeat;
    f.smooth = smooth;
    f.matrix = {5, 0, 0, 5, 0, 0};
    Shape_Builder b;
    b.Rect(0, 0, 20, 20, b.Fill(f));
    Surface surface(20, 20, 0xFF808080u);
    const Bitmap* bm = &bitmap;
    Shape_Renderer().Draw(b.shape(), testing::kPixels, ct, testing::Whole(surface),
                          [bm](std::uint16_t i) { return i == 7 ? bm : nullptr; });
    return surface;
  }
};

TEST(Bitmap_Fill, Nearest_Repeating_And_Clipped) {
  Bitmap_Fixture f;
  const Surface repeat = f.Draw(true, false), clipped = f.Draw(false, false);
  EXPECT_EQ(repeat.at(2, 2), 0xFFFF0000u);
  EXPECT_EQ(repeat.at(7, 2), 0xFF00FF00u);
  EXPECT_EQ(repeat.at(2, 7), 0xFF0000FFu);
  EXPECT_EQ(repeat.at(7, 7), 0xFFFFFFFFu);
  EXPECT_EQ(repeat.at(12, 2), 0xFFFF0000u) << "repeats";
  EXPECT_EQ(repeat.at(17, 17), 0xFFFFFFFFu);
  EXPECT_EQ(clipped.at(12, 2), 0xFF00FF00u) << "edge pixels extend";
  EXPECT_EQ(clipped.at(17, 17), 0xFFFFFFFFu);
  EXPECT_EQ(clipped.at(2, 17), 0xFF0000FFu);
}

TEST(Bitmap_Fill, Smoothed_Is_Bilinear) {
  Bitmap_Fixture f;
  const Surface s = f.Draw(false, true);
  EXPECT_EQ(s.at(0, 2), 0xFFFF0000u) << "clamped at the edge";
  // Pixel 4's centre is 0.9 bitmap pixels in: 0.4 of the way from red's centre to green's
  // (row 2's centre is on the first row's centre).
  const Rgba mid = Straight(s.at(4, 2));
  EXPECT_NEAR(mid.r, 153, 2);
  EXPECT_NEAR(mid.g, 102, 2);
  const Surface r = f.Draw(true, true);
  // Repeating: the right edge blends back into the left column.
  const Rgba wrap = Straight(r.at(9, 2));  // centre 1.9: 0.4 from green to red
  EXPECT_NEAR(wrap.r, 102, 2);
  EXPECT_NEAR(wrap.g, 153, 2);
}

// At its own size on whole pixels a bitmap is copied; a hair off, it is sampled: the same pixels.
TEST(Bitmap_Fill, At_Its_Own_Size_It_Is_Copied) {
  Bitmap bitmap;
  bitmap.width = 3;
  bitmap.height = 2;
  bitmap.pixels = {0xFF110000u, 0xFF220000u, 0xFF330000u, 0xFF000044u, 0xFF000055u, 0xFF000066u};
  const auto draw = [&bitmap](bool repeat, bool smooth, double shift) {
    Fill_Style f;
    f.kind = Fill_Style::Kind::Bitmap;
    f.bitmap = 1;
    f.repeat = repeat;
    f.smooth = smooth;
    f.matrix = {1, 0, 0, 1, 2 * testing::kTwips + shift, 1 * testing::kTwips + shift};
    Shape_Builder b;
    b.Rect(0, 0, 12, 8, b.Fill(f));
    Surface surface(12, 8, 0);
    Shape_Renderer().Draw(b.shape(), testing::kPixels, {}, testing::Whole(surface),
                          [&bitmap](std::uint16_t) { return &bitmap; });
    return surface.pixels();
  };
  for (const bool repeat : {true, false}) {
    const auto copied = draw(repeat, false, 0);
    EXPECT_EQ(copied, draw(repeat, false, 0.001)) << repeat;
    EXPECT_EQ(copied, draw(repeat, true, 0)) << repeat;
    EXPECT_EQ(copied[1 * 12 + 2], 0xFF110000u);
    EXPECT_EQ(copied[2 * 12 + 4], 0xFF000066u);
    EXPECT_EQ(copied[1 * 12 + 5], repeat ? 0xFF110000u : 0xFF330000u);
    EXPECT_EQ(copied[0], repeat ? 0xFF000055u : 0xFF110000u);  // (-2, -1) wraps to (1, 1)
  }
}

TEST(Bitmap_Fill, Colour_Transform_Per_Pixel_And_Missing_Bitmap) {
  Bitmap_Fixture f;
  Color_Transform ct;
  ct.mult[0] = 0;
  ct.add[1] = 255;
  const Surface s = f.Draw(true, false, ct);
  EXPECT_EQ(s.at(2, 2), 0xFF00FF00u);
  EXPECT_EQ(s.at(2, 7), 0xFF00FFFFu);
  Color_Transform half;
  half.mult[3] = 128;
  const Surface h = f.Draw(true, false, half);
  Expect_Near(Straight(h.at(2, 2)), {192, 64, 64, 255}, 2, "half alpha over grey");
  const Surface missing = f.Draw(true, false, {}, 9);
  EXPECT_EQ(missing.at(5, 5), 0xFF808080u);
}

}  // namespace
}  // namespace tivolda::flash
