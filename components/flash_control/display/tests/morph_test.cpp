// Morph shapes at their ratio: styles and edges in between, straight edges
// meeting curves, and the instance's shape following its placement's ratio.
#include <gtest/gtest.h>

#include "display_test_support.hpp"
#include "morph.hpp"

namespace tivolda::flash {
namespace {

using display_testing::At;
using display_testing::Movie_Of;
using display_testing::Swf_Writer;
using namespace swf::testing;

// The start is a square and the end a wide shape with a bulging right side, each of four edges, so
// the edges pair up one by one.
Morph_Desc Square_To_Wide() {
  Morph_Desc m;
  m.fills.push_back({Fill_Desc::Solid({255, 0, 0, 255}), Fill_Desc::Solid({0, 0, 255, 55})});
  // Both ends have two stops; halfway the first stop's ratio goes from 0 and 50 to 25.
  m.fills.push_back({Fill_Desc::Gradient(0x10, Matrix_Desc{}, {{0, {0, 0, 0, 255}}, {100, {255, 255, 255, 255}}}),
                     Fill_Desc::Gradient(0x10, Matrix_Desc::Scale(3, 1), {{50, {255, 255, 255, 255}}, {200, {0, 0, 0, 255}}})});
  Line_Desc thin, thick;
  thin.width = 1;
  thin.color = {0, 0, 0, 255};
  thick.width = 11;
  thick.color = {200, 100, 0, 255};
  m.lines.push_back({thin, thick});
  m.start.Rect(0, 0, 10, 10, 1, 1);
  m.end.Move_To(0, 0).Line_To(30, 0).Curve_To(40, 5, 30, 10).Line_To(0, 10).Line_To(0, 0);
  return m;
}

TEST(Morph, StylesAndEdgesInBetween) {
  Swf_Writer w(100, 100, 12);
  w.Morph(1, 1, Square_To_Wide());
  const auto movie = Movie_Of(w.Fws());
  const Morph_Shape& morph = *movie->Find<Morph_Shape>(1);
  // Lengths are in twips, 20 to a pixel. Ratio 32768 is just over half of 65535, so red comes to
  // 127.498 and blue to 127.502, which round to 127 and 128.
  struct Case {
    std::uint16_t ratio;
    Rgba fill;
    std::uint16_t width;
    double right_x, control_x;
    std::uint8_t stop_ratio;
  } cases[] = {
      {0, {255, 0, 0, 255}, 20, 200, 200, 0},
      {65535, {0, 0, 255, 55}, 220, 600, 800, 50},
      {32768, {127, 0, 128, 155}, 120, 400, 500, 25},
  };
  for (const Case& c : cases) {
    const Shape s = Shape_At_Ratio(morph, c.ratio);
    ASSERT_EQ(s.fills.size(), 2u);
    EXPECT_EQ(s.fills[0].color, c.fill) << c.ratio;
    EXPECT_EQ(s.fills[1].gradient.stops[0].ratio, c.stop_ratio) << c.ratio;
    EXPECT_EQ(s.lines.at(0).width, c.width) << c.ratio;
    ASSERT_EQ(s.paths.size(), 1u);
    ASSERT_EQ(s.paths[0].edges.size(), 4u);
    const Edge& right = s.paths[0].edges[1];  // straight in the start, a curve in the end
    EXPECT_NEAR(right.from.x, c.right_x, 1) << c.ratio;
    // Holds at ratio 0 too: the straight edge counts as a curve with its control at the middle, x
    // 200.
    EXPECT_EQ(right.curved, true);
    EXPECT_NEAR(right.control.x, c.control_x, 1) << c.ratio;
    EXPECT_EQ(s.paths[0].fill1, 1u);
  }
  EXPECT_NEAR(Shape_At_Ratio(morph, 32768).fills[1].matrix.a, 2, 0.01);
}

TEST(Morph, TheInstanceFollowsItsRatio) {
  Swf_Writer w(100, 100, 12);
  w.Morph(1, 2, Square_To_Wide());
  Place_Desc p;
  p.character = 1;
  p.ratio = 0;
  w.Place(p).Show_Frame();
  Place_Desc half;
  // Without a character the move keeps the instance and changes its ratio, so the reference taken
  // below stays valid across Advance.
  half.move = true;
  half.ratio = 65535;
  w.Place(half).Show_Frame();
  Display_Tree t(Movie_Of(w.Fws()));
  const auto& morph = static_cast<const Morph_Instance&>(At(t.root(), 1));
  EXPECT_EQ(morph.Current().fills[0].color, (Rgba{255, 0, 0, 255}));
  const std::uint64_t g = t.generation();
  t.Advance();
  EXPECT_GT(t.generation(), g);
  EXPECT_EQ(morph.Current().fills[0].color, (Rgba{0, 0, 255, 55}));
  // The bounds take in the control point at 40 pixels; the curve itself reaches only 700.
  EXPECT_EQ(morph.Current().bounds.x_max, 800);
}

}  // namespace
}  // namespace tivolda::flash
