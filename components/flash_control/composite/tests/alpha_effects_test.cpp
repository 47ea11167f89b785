// Shadows, glows and bevels around an opaque red square 10..20 on a 40x40
// layer, checked at pixels on its edges, inside and outside.
#include <gtest/gtest.h>

#include <cmath>

#include "composite_testing.hpp"
#include "filters.hpp"

namespace tivolda::flash {
namespace {

using testing::Hex_At;
using Kind = Filter::Kind;

constexpr double kPi = 3.14159265358979323846;
constexpr Pixel_Rect kSquare{10, 10, 20, 20};
constexpr std::uint32_t kRed = 0xFFFF0000;

Filter Effect(Kind kind, double blur, double angle = 0, double distance = 0) {
  Filter f;
  f.kind = kind;
  f.blur_x = f.blur_y = blur;
  f.angle = angle;
  f.distance = distance;
  f.passes = 1;
  return f;
}

Filter Shadow(double angle, double distance) {
  Filter f = Effect(Kind::Drop_Shadow, 0, angle, distance);
  f.color = {0, 0, 0, 255};
  return f;
}

Filter Glow() {
  Filter f = Effect(Kind::Glow, 5);
  f.color = {255, 255, 255, 255};
  return f;
}

Filter Bevel(double angle) {
  Filter f = Effect(Kind::Bevel, 0, angle, 2);
  f.highlight = {255, 255, 255, 255};
  f.color = {0, 0, 0, 255};
  f.inner = true;
  return f;
}

struct Probe {
  int x, y;
  const char* expected;
};

void Check(const Filter& filter, std::initializer_list<Probe> probes, const char* what, double scale = 1) {
  Surface s = testing::With_Rect(40, 40, kSquare, kRed);
  Pixel_Rect area = kSquare;
  Apply_Filters(s, area, {filter}, scale, scale);
  for (const Probe& p : probes) EXPECT_EQ(Hex_At(s, p.x, p.y), p.expected) << what << " at " << p.x << "," << p.y;
}

TEST(Drop_Shadow, FallsAtItsAngleAndDistance) {
  Check(Shadow(0, 4), {{22, 15, "FF000000"}, {15, 15, "FFFF0000"}, {8, 15, "00000000"}, {15, 22, "00000000"}},
        "to the right");
  Check(Shadow(kPi / 2, 4), {{15, 22, "FF000000"}, {22, 15, "00000000"}, {15, 8, "00000000"}}, "down");
  Check(Shadow(kPi, 4), {{8, 15, "FF000000"}, {22, 15, "00000000"}}, "to the left");
  Check(Shadow(kPi / 4, 4 * std::sqrt(2.0)), {{23, 23, "FF000000"}, {21, 13, "00000000"}, {21, 14, "FF000000"}},
        "45 degrees: 4 right, 4 down");
  Check(Shadow(0, 4), {{26, 15, "FF000000"}, {28, 15, "00000000"}}, "the stage scale moves it too", 2);
}

TEST(Drop_Shadow, ColourStrengthKnockoutHideObjectAndInner) {
  Filter f = Shadow(0, 4);
  f.color = {0, 0, 255, 128};
  Check(f, {{22, 15, "80000080"}}, "the colour's alpha, premultiplied");
  f = Shadow(0, 4);
  f.strength = 0.5;
  Check(f, {{22, 15, "80000000"}}, "half strength");
  f = Shadow(0, 4);
  f.knockout = true;
  Check(f, {{15, 15, "00000000"}, {22, 15, "FF000000"}, {12, 15, "00000000"}}, "knockout");
  f = Shadow(0, 4);
  f.composite_source = false;
  Check(f, {{15, 15, "FF000000"}, {12, 15, "00000000"}, {22, 15, "FF000000"}}, "hide object");
  f = Shadow(0, 4);
  f.inner = true;  // the outside's shadow falls 4 pixels into the square from the left
  Check(f, {{11, 15, "FF000000"}, {16, 15, "FFFF0000"}, {22, 15, "00000000"}}, "inner");
  f.knockout = true;
  Check(f, {{11, 15, "FF000000"}, {16, 15, "00000000"}}, "inner knockout");
}

// Blurred 5 wide, the square's alpha one pixel outside its left edge is 2/5 of 255 = 102; on it 3/5.
TEST(Glow, OuterInnerAndKnockout) {
  Filter f = Glow();
  Check(f, {{9, 15, "66666666"}, {15, 15, "FFFF0000"}, {10, 15, "FFFF0000"}, {7, 15, "00000000"}}, "outer");
  f.strength = 2;
  Check(f, {{9, 15, "CCCCCCCC"}}, "strength 2");
  f = Glow();
  f.knockout = true;
  Check(f, {{9, 15, "66666666"}, {15, 15, "00000000"}, {10, 15, "00000000"}}, "outer knockout");
  f = Glow();
  f.inner = true;  // on the edge the inverted alpha is 102: white at 102 over red
  Check(f, {{10, 15, "FFFF6666"}, {15, 15, "FFFF0000"}, {9, 15, "00000000"}}, "inner");
  f.knockout = true;
  Check(f, {{10, 15, "66666666"}, {15, 15, "00000000"}, {9, 15, "00000000"}}, "inner knockout");
}

// Light from the left (angle 0) or from above (angle 90): the highlight on the near side, the shadow on the far.
TEST(Bevel, SidesFollowTheLight) {
  Filter f = Bevel(0);
  Check(f, {{10, 15, "FFFFFFFF"}, {19, 15, "FF000000"}, {15, 15, "FFFF0000"}, {9, 15, "00000000"}}, "inner");
  f = Bevel(kPi / 2);
  Check(f, {{15, 10, "FFFFFFFF"}, {15, 19, "FF000000"}, {10, 15, "FFFF0000"}}, "inner, light from above");
  f = Bevel(0);
  f.inner = false;
  Check(f, {{9, 15, "FFFFFFFF"}, {20, 15, "FF000000"}, {10, 15, "FFFF0000"}, {19, 15, "FFFF0000"}}, "outer");
  f.on_top = true;
  Check(f, {{9, 15, "FFFFFFFF"}, {10, 15, "FFFFFFFF"}, {19, 15, "FF000000"}, {20, 15, "FF000000"},
            {15, 15, "FFFF0000"}},
        "full");
  f = Bevel(0);
  f.knockout = true;
  Check(f, {{10, 15, "FFFFFFFF"}, {15, 15, "00000000"}}, "inner knockout");
}

TEST(Gradient_Glow, BlurredAlphaPicksTheColour) {
  Filter f = Effect(Kind::Gradient_Glow, 5);
  f.stops = {{0, {255, 255, 255, 0}}, {255, {0, 0, 255, 255}}};
  // 102 of the way: straight (153, 153, 255) at alpha 102
  Check(f, {{9, 15, "663D3D66"}, {15, 15, "FFFF0000"}, {3, 15, "00000000"}}, "outer");
  f.stops = {{0, {0, 255, 0, 255}}, {255, {0, 0, 255, 255}}};
  Check(f, {{3, 15, "00000000"}}, "nothing where no alpha reaches, opaque as the gradient starts");
}

TEST(Gradient_Bevel, DifferencePicksTheColour) {
  Filter f = Effect(Kind::Gradient_Bevel, 0, 0, 2);
  f.inner = true;
  f.stops = {{0, {255, 255, 255, 255}}, {128, {0, 0, 0, 0}}, {255, {0, 0, 0, 255}}};
  Check(f, {{10, 15, "FFFFFFFF"}, {19, 15, "FF000000"}, {15, 15, "FFFF0000"}}, "inner, clear base");
  f.stops[1].color = {0, 255, 0, 255};
  Check(f, {{15, 15, "FF00FF00"}}, "the base colour fills the inside");
  f.inner = false;
  f.on_top = true;
  Check(f, {{15, 15, "FF00FF00"}, {9, 15, "FFFFFFFF"}, {3, 15, "00000000"}}, "full: nothing where no alpha reaches");
}

TEST(Filters, AreaGrowsByTheReachOfEachFilterInTurn) {
  Filter shadow = Effect(Kind::Drop_Shadow, 5, 0, 4);  // blur reach 2, moved 4 right
  EXPECT_EQ(Filter_Reach(shadow, 1, 1).left, 0);
  EXPECT_EQ(Filter_Reach(shadow, 1, 1).right, 6);
  EXPECT_EQ(Filter_Reach(shadow, 1, 1).top, 2);
  Surface s = testing::With_Rect(40, 40, kSquare, kRed);
  Pixel_Rect area = kSquare;
  const std::vector<Filter> stack{shadow, Glow()};
  const Filter_Margins m = Filters_Reach(stack, 1, 1);
  Apply_Filters(s, area, stack, 1, 1);
  EXPECT_EQ(area.x0, kSquare.x0 - m.left);
  EXPECT_EQ(area.x1, kSquare.x1 + m.right);
  EXPECT_EQ(area.y0, kSquare.y0 - m.top);
  EXPECT_EQ(m.left, 2);
  EXPECT_EQ(m.right, 8);
  EXPECT_EQ(m.bottom, 4);
  Filter inner = Glow();
  inner.inner = true;
  EXPECT_EQ(Filter_Reach(inner, 1, 1).right, 0);
}

}  // namespace
}  // namespace tivolda::flash
