// Redrawing only what changed: for movies whose frames move, add, remove,
// tint, mask and filter instances, the rectangles the stage tells cover
// just what changed, and drawing only them gives the pixels of a whole
// picture, at the stage's size and scaled; a still frame tells nothing.
#include <gtest/gtest.h>

#include <functional>

#include "stage_test_support.hpp"

namespace tivolda::flash {
namespace {

using stage_testing::Color;
using stage_testing::Load;
using stage_testing::Picture;
using swf::testing::Cxform_Desc;
using swf::testing::Filter_Desc;
using swf::testing::Matrix_Desc;
using swf::testing::Place_Desc;
using stage_testing::Swf_Writer;

// Stage 200 x 150: a gradient-free but anti-aliased scene under what changes.
void Scene(Swf_Writer& w) {
  w.Background({250, 250, 250});
  w.Rectangle(1, 1, 0, 0, 200, 150, Color{40, 90, 160});
  w.Circle(2, 1, 0, 0, 9, Color{240, 200, 20});  // a small ball, the clip's content
  Swf_Writer ball(0, 0, 0);
  ball.Place(1, 2, 0, 0).Show_Frame();
  w.Sprite(3, ball);
  w.Rectangle(4, 3, 0, 0, 30, 17, Color{200, 30, 30});
  w.Place(1, 1, 0, 0).Place(5, 4, 150, 100);
}

Place_Desc Moved_To(std::uint16_t depth, double x, double y) {
  Place_Desc p;
  p.depth = depth;
  p.move = true;
  p.matrix = Matrix_Desc::Translate(x, y);
  return p;
}

Place_Desc Placed(std::uint16_t depth, std::uint16_t id, double x, double y) {
  Place_Desc p = Moved_To(depth, x, y);
  p.move = false;
  p.character = id;
  return p;
}

struct Case {
  const char* name;
  std::function<void(Swf_Writer&)> frames;  // after the scene's first placements: frames 1 to 3
  Pixel_Rect changed;                       // stage pixels frame 2 changes (frame 3 is still)
};

std::vector<Case> Cases() {
  return {
      {"a clip moves",
       [](Swf_Writer& w) {
         w.Place(Placed(3, 3, 30.3, 40.6)).Show_Frame();
         w.Place(Moved_To(3, 90.7, 60.2)).Show_Frame().Show_Frame();
       },
       {20, 30, 101, 71}},
      {"a shape comes and one goes",
       [](Swf_Writer& w) {
         w.Place(3, 3, 30, 40).Show_Frame();
         w.Remove(5).Place(Placed(7, 4, 60.5, 20.5)).Show_Frame().Show_Frame();
       },
       {58, 18, 182, 119}},
      {"a tint",
       [](Swf_Writer& w) {
         w.Place(3, 3, 30, 40).Show_Frame();
         Place_Desc p;
         p.depth = 3;
         p.move = true;
         Cxform_Desc cx;
         cx.mult[0] = 128;
         cx.add[2] = 90;
         p.color = cx;
         w.Place(p).Show_Frame().Show_Frame();
       },
       {20, 30, 41, 51}},
      {"a mask moves over what it covers",
       [](Swf_Writer& w) {
         w.Place_Mask(2, 4, 6, 140, 90).Place(3, 3, 30, 40).Place(6, 3, 155, 105).Show_Frame();
         w.Place(Moved_To(2, 145.5, 95.5)).Show_Frame().Show_Frame();
       },
       {143, 93, 183, 120}},
      {"a blurred clip moves",
       [](Swf_Writer& w) {
         Place_Desc p;
         p.version = 3;
         p.depth = 3;
         p.character = 3;
         p.matrix = Matrix_Desc::Translate(40, 40);
         p.filters = std::vector<Filter_Desc>{Filter_Desc::Blur(6, 6, 2)};
         w.Place(p).Show_Frame();
         w.Place(Moved_To(3, 44, 41)).Show_Frame().Show_Frame();
       },
       {20, 20, 65, 62}},
  };
}

bool Same(const Surface& a, const Surface& b) { return a.pixels() == b.pixels(); }

Pixel_Rect Bounds(const std::vector<Pixel_Rect>& rects) {
  Pixel_Rect all;
  for (const Pixel_Rect& r : rects) all = Union(all, r);
  return all;
}

double Area(const std::vector<Pixel_Rect>& rects) {
  double a = 0;
  for (const Pixel_Rect& r : rects) a += double(r.x1 - r.x0) * double(r.y1 - r.y0);
  return a;
}

TEST(Stage, ChangedRectanglesRedrawAsAWholePicture) {
  for (const Case& c : Cases()) {
    Swf_Writer w(200, 150, 12);
    Scene(w);
    c.frames(w);
    const auto bytes = w.Fws();
    for (const double scale : {1.0, 1.5}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(scale));
      const int width = static_cast<int>(200 * scale), height = static_cast<int>(150 * scale);
      Stage partial, whole;
      Load(partial, bytes);
      Load(whole, bytes);
      partial.set_track_changes(true);
      Surface canvas(width, height);
      partial.Draw(canvas, 0xFFFFFFFFu);
      EXPECT_TRUE(partial.Changes(width, height).empty());  // nothing since
      for (int frame = 2; frame <= 3; ++frame) {
        partial.Advance();
        whole.Advance();
        const std::vector<Pixel_Rect> rects = partial.Changes(width, height);
        partial.Draw(canvas, 0xFFFFFFFFu, rects);
        const Surface want = Picture(whole, width, height);
        EXPECT_TRUE(Same(canvas, want)) << "frame " << frame;
        if (frame == 3) {
          EXPECT_TRUE(rects.empty()) << "a still frame draws nothing";
          continue;
        }
        ASSERT_FALSE(rects.empty());
        // Everything that differs is inside what was told, and what was
        // told is little more than what changed.
        const Pixel_Rect told = Bounds(rects);
        const Pixel_Rect expected{static_cast<int>(c.changed.x0 * scale), static_cast<int>(c.changed.y0 * scale),
                                  static_cast<int>(c.changed.x1 * scale + 1),
                                  static_cast<int>(c.changed.y1 * scale + 1)};
        EXPECT_GE(told.x0, expected.x0 - 4);
        EXPECT_GE(told.y0, expected.y0 - 4);
        EXPECT_LE(told.x1, expected.x1 + 4);
        EXPECT_LE(told.y1, expected.y1 + 4);
        EXPECT_LT(Area(rects), 0.5 * width * height);
      }
    }
  }
}

TEST(Stage, OneSmallClipMovingRedrawsItsOldAndNewBoxes) {
  Swf_Writer w(200, 150, 12);
  Scene(w);
  w.Place(3, 3, 30, 40).Show_Frame();
  w.Place(Moved_To(3, 150, 40)).Show_Frame();
  const auto bytes = w.Fws();
  Stage stage;
  Load(stage, bytes);
  stage.set_track_changes(true);
  Surface canvas(200, 150);
  stage.Draw(canvas, 0xFFFFFFFFu);
  stage.Advance();
  const std::vector<Pixel_Rect> rects = stage.Changes(200, 150);
  ASSERT_EQ(rects.size(), 2u);  // far apart: two boxes, not the space between
  for (const Pixel_Rect& r : rects) {
    EXPECT_LE(r.x1 - r.x0, 26);
    EXPECT_LE(r.y1 - r.y0, 26);
    const int cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    EXPECT_TRUE((std::abs(cx - 30) <= 2 || std::abs(cx - 150) <= 2) && std::abs(cy - 40) <= 2) << cx << "," << cy;
  }
}

TEST(Stage, ChangesOfSizeBackgroundAndMoviesTellTheWholePicture) {
  Swf_Writer w(200, 150, 12);
  Scene(w);
  w.Place(3, 3, 30, 40).Show_Frame();
  const auto bytes = w.Fws();
  Stage stage;
  Load(stage, bytes);
  stage.set_track_changes(true);
  const Pixel_Rect all{0, 0, 200, 150};
  auto is_all = [&](const std::vector<Pixel_Rect>& r) {
    return r.size() == 1 && r[0].x0 == all.x0 && r[0].y0 == all.y0 && r[0].x1 == all.x1 && r[0].y1 == all.y1;
  };
  EXPECT_TRUE(is_all(stage.Changes(200, 150)));  // nothing drawn yet
  EXPECT_TRUE(stage.Changes(200, 150).empty());
  EXPECT_FALSE(is_all(stage.Changes(100, 75)));
  EXPECT_TRUE(stage.Changes(200, 150).size() == 1);
  stage.set_background(Rgba{1, 2, 3, 255});
  EXPECT_TRUE(is_all(stage.Changes(200, 150)));
  Load(stage, bytes, 2);
  EXPECT_TRUE(is_all(stage.Changes(200, 150)));
  EXPECT_TRUE(stage.Changes(200, 150).empty());
}

}  // namespace
}  // namespace tivolda::flash
