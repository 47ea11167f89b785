// What the drawing commands make: fills closed back to their start, each
// fill its own group under its lines, bounds with the whole line
// thickness, hit tests of drawn fills, and the clip's bounds taking them.
#include <gtest/gtest.h>

#include "drawing.hpp"
#include "geometry_query.hpp"
#include "instance.hpp"

namespace tivolda::flash {
namespace {

Fill_Style Solid(std::uint8_t r) {
  Fill_Style f;
  f.color = Rgba{r, 0, 0, 255};
  return f;
}

Line_Style Line(std::uint16_t width) {
  Line_Style l;
  l.width = width;
  return l;
}

// A square from (x, y), `side` twips.
void Square(Drawing& d, double x, double y, double side) {
  d.Move_To({x, y});
  d.Line_To({x + side, y});
  d.Line_To({x + side, y + side});
  d.Line_To({x, y + side});
}

TEST(Drawing, AFillClosesBackToItsStart) {
  Drawing d;
  d.Begin_Fill(Solid(255));
  Square(d, 0, 0, 200);  // three sides: the fill closes the fourth
  const auto open = d.shape();
  ASSERT_EQ(open->paths.size(), 1u);
  EXPECT_EQ(open->paths[0].edges.size(), 4u);
  EXPECT_TRUE(Shape_Contains(*open, {100, 100}));
  EXPECT_FALSE(Shape_Contains(*open, {300, 100}));
  d.End_Fill();
  const auto closed = d.shape();
  ASSERT_EQ(closed->paths.size(), 1u);
  EXPECT_EQ(closed->paths[0].edges.size(), 4u);
  EXPECT_EQ(closed->paths[0].fill1, 1u);
}

TEST(Drawing, BoundsTakeTheWholeThicknessOfLines) {
  struct Case {
    std::uint16_t width;
    bool filled;
    Rect bounds, edges;
  };
  const Case cases[] = {
      {80, false, {-80, 2080, -80, 2080}, {0, 2000, 0, 2000}},
      {0, false, {0, 2000, 0, 2000}, {0, 2000, 0, 2000}},
      {80, true, {-80, 2080, -80, 2080}, {0, 2000, 0, 2000}},
  };
  for (const Case& c : cases) {
    Drawing d;
    d.Set_Line(Line(c.width));
    if (c.filled) d.Begin_Fill(Solid(1));
    Square(d, 0, 0, 2000);
    d.Line_To({0, 0});
    const auto s = d.shape();
    EXPECT_EQ(s->bounds, c.bounds) << c.width;
    EXPECT_EQ(s->edge_bounds, c.edges) << c.width;
  }
}

TEST(Drawing, EachFillIsAGroupUnderItsLines) {
  Drawing d;
  d.Set_Line(Line(20));
  d.Begin_Fill(Solid(1));
  Square(d, 0, 0, 100);
  d.End_Fill();
  d.Begin_Fill(Solid(2));
  Square(d, 50, 50, 100);
  d.End_Fill();
  const auto s = d.shape();
  ASSERT_EQ(s->fills.size(), 2u);
  // Per group: the fill first, then the line around it.
  std::vector<std::pair<std::uint32_t, bool>> order;
  for (const Path& p : s->paths) order.emplace_back(p.group, p.fill1 != 0);
  const std::vector<std::pair<std::uint32_t, bool>> expected = {{1, true}, {1, false}, {2, true}, {2, false}};
  EXPECT_EQ(order, expected);
}

TEST(Drawing, EdgesWithoutLineOrFillDrawNothingAndClearForgets) {
  Drawing d;
  Square(d, 0, 0, 100);
  EXPECT_TRUE(d.empty());
  d.Set_Line(Line(20));
  d.Line_To({500, 500});
  EXPECT_FALSE(d.empty());
  d.Clear();
  EXPECT_TRUE(d.empty());
  d.Line_To({10, 10});  // clear forgets the line style too
  EXPECT_TRUE(d.empty());
}

TEST(Drawing, AClipsBoundsAndHitsTakeItsDrawing) {
  Movie_Clip clip(std::make_shared<Sprite>());
  EXPECT_FALSE(Local_Bounds(clip));
  clip.drawing = std::make_shared<Drawing>();
  clip.drawing->Begin_Fill(Solid(9));
  Square(*clip.drawing, 200, 200, 800);
  clip.drawing->End_Fill();
  ASSERT_TRUE(Local_Bounds(clip));
  EXPECT_EQ(*Local_Bounds(clip), (Rect{200, 1000, 200, 1000}));
  Movie movie;
  EXPECT_TRUE(Instance_Contains(clip, {500, 500}, movie));
  EXPECT_FALSE(Instance_Contains(clip, {200, 200}, movie));  // the top left corner is outside, as in Adobe's player
  EXPECT_FALSE(Instance_Contains(clip, {1100, 500}, movie));
}

}  // namespace
}  // namespace tivolda::flash
