// Where instances are: the fill rule of hit tests (one fill's overlapping
// sub-paths leave the doubly covered part out unless the shape asks for the
// non-zero rule), lines by their width, and bounds under matrices.
#include <gtest/gtest.h>

#include "display_test_support.hpp"
#include "geometry_query.hpp"

namespace tivolda::flash {
namespace {

using display_testing::At;
using display_testing::Movie_Of;
using display_testing::Swf_Writer;
using namespace swf::testing;

Point Px(double x, double y) { return {x * 20, y * 20}; }

TEST(Geometry, EachFillByItsRuleAndLinesByTheirWidth) {
  Shape_Desc overlap;
  const unsigned fill = overlap.Add_Fill(Fill_Desc::Solid({255, 0, 0, 255}));
  overlap.Rect(0, 0, 20, 20, fill).Rect(10, 10, 20, 20, fill);
  Shape_Desc left;  // the fill on the edges' left: fill style 0, run anticlockwise
  left.Add_Fill(Fill_Desc::Solid({0, 255, 0, 255}));
  left.Style(1, 0, 0, std::make_pair(0.0, 0.0)).Line_To(0, 20).Line_To(20, 20).Line_To(20, 0).Line_To(0, 0);
  Shape_Desc outline;
  Line_Desc thick;
  thick.width = 6;
  outline.Rect(0, 0, 20, 20, 0, outline.Add_Line(thick));
  Swf_Writer w(100, 100, 12);
  w.Shape(1, 3, overlap).Shape(2, 4, overlap, true).Shape(3, 3, left).Shape(4, 3, outline);
  const auto m = Movie_Of(w.Fws());
  struct Case {
    std::uint16_t id;
    double x, y;
    bool inside;
  } cases[] = {
      {1, 5, 5, true},   {1, 15, 15, false}, {1, 25, 25, true},  {1, 25, 5, false},  // even-odd
      {2, 5, 5, true},   {2, 15, 15, true},  {2, 25, 25, true},  {2, 25, 5, false},  // non-zero
      {3, 10, 10, true}, {3, 21, 10, false},                                         // fill 0
      {4, 10, 10, false}, {4, 2, 10, true},  {4, 21.5, 10, true}, {4, 24, 10, false},  // a 6 px line
  };
  for (const Case& c : cases)
    EXPECT_EQ(Shape_Contains(*m->Find<Shape>(c.id), Px(c.x, c.y)), c.inside) << c.id << " " << c.x << "," << c.y;
}

TEST(Geometry, BoundsOfClipsUnderTheirChildrensMatrices) {
  Swf_Writer clip(10, 10, 12);
  clip.Place(1, 1, 0, 0).Place(2, 1, 30, 10, 2).Show_Frame();
  Swf_Writer w(100, 100, 12);
  w.Rectangle(1, 1, 0, 0, 10, 10, display_testing::Color{}).Sprite(2, clip).Place(1, 2, 5, 5).Show_Frame();
  Display_Tree t(Movie_Of(w.Fws()));
  const std::optional<Rect> b = Local_Bounds(At(t.root(), 1));
  ASSERT_TRUE(b);
  EXPECT_EQ(*b, (Rect{0, 1000, 0, 600}));  // the second square 30..50 by 10..30
  const std::optional<Rect> all = Local_Bounds(t.root());
  ASSERT_TRUE(all);
  EXPECT_EQ(*all, (Rect{100, 1100, 100, 700}));
  EXPECT_TRUE(Instance_Contains(t.root(), Px(45, 30), t.movie()));
  EXPECT_FALSE(Instance_Contains(t.root(), Px(25, 30), t.movie()));
  EXPECT_EQ(Transformed(Rect{0, 20, 0, 10}, Matrix{0, 1, -1, 0, 0, 0}), (Rect{-10, 0, 0, 20}));
}

}  // namespace
}  // namespace tivolda::flash
