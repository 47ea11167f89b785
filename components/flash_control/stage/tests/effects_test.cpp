// Blend modes and filters through the tree: an instance drawn into its own
// layer and composited by its mode, Alpha and Erase on their parent's
// layer, filters reaching beyond the shape, cacheAsBitmap as without it.
#include <gtest/gtest.h>

#include "stage_test_support.hpp"

namespace tivolda::flash {
namespace {

using stage_testing::Color;
using stage_testing::Hex;
using stage_testing::Near;
using stage_testing::Picture_Of;
using stage_testing::Rgb;
using stage_testing::Swf_Writer;
using namespace swf::testing;

// A grey background (0x808080) and a square of `top` over its left half with `mode`.
Surface Blended(Color top, std::uint8_t mode) {
  Swf_Writer w(40, 20, 12);
  w.Background({0x80, 0x80, 0x80}).Rectangle(1, 3, 0, 0, 20, 20, top);
  Place_Desc p;
  p.version = 3;
  p.character = 1;
  p.blend = mode;
  w.Place(p).Show_Frame();
  return Picture_Of(w.Fws(), 40, 20);
}

TEST(Effects, BlendModesCompositeTheirLayer) {
  struct Case {
    const char* name;
    std::uint8_t mode;
    Color top;
    std::uint32_t expected;
  } cases[] = {
      {"normal", 0, {0xFF, 0x40, 0x00, 255}, 0xFF4000},     {"layer", 2, {0xFF, 0x40, 0x00, 255}, 0xFF4000},
      {"multiply", 3, {0xFF, 0x40, 0x00, 255}, 0x802000},   {"screen", 4, {0xFF, 0x40, 0x00, 255}, 0xFFA080},
      {"lighten", 5, {0xFF, 0x40, 0x00, 255}, 0xFF8080},    {"darken", 6, {0xFF, 0x40, 0x00, 255}, 0x804000},
      {"difference", 7, {0xFF, 0x40, 0x00, 255}, 0x7F4080}, {"add", 8, {0xFF, 0x40, 0x00, 255}, 0xFFC080},
      {"subtract", 9, {0xFF, 0x40, 0x00, 255}, 0x004080},   {"invert", 10, {0xFF, 0x40, 0x00, 255}, 0x7F7F7F},
      {"alpha on the stage", 11, {0xFF, 0x40, 0x00, 255}, 0x808080},
      {"erase on the stage", 12, {0xFF, 0x40, 0x00, 255}, 0x808080},
  };
  for (const Case& c : cases) {
    const Surface s = Blended(c.top, c.mode);
    EXPECT_TRUE(Near(Rgb(s, 10, 10), c.expected, 2)) << c.name << ": " << Hex(Rgb(s, 10, 10));
    EXPECT_EQ(Rgb(s, 30, 10), 0x808080u) << c.name;  // the other half as it was
  }
}

TEST(Effects, AlphaAndEraseActOnTheirParentsLayer) {
  // A clip in a layer of its own holding a red square and, over its left
  // half, a child with Alpha (half transparent) or Erase.
  for (std::uint8_t mode : {std::uint8_t{11}, std::uint8_t{12}}) {
    Swf_Writer clip(10, 10, 12);
    Place_Desc cut;
    cut.version = 3;
    cut.depth = 2;
    cut.character = 2;
    cut.blend = mode;
    cut.color = Cxform_Desc{};
    cut.color->mult[3] = 128;
    clip.Place(1, 1, 0, 0).Place(cut).Show_Frame();
    Swf_Writer w(40, 20, 12);
    w.Background({0, 0, 0}).Rectangle(1, 1, 0, 0, 40, 20, Color{255, 0, 0}).Rectangle(2, 3, 0, 0, 20, 20, Color{0, 0, 255});
    w.Sprite(3, clip);
    Place_Desc p;
    p.version = 3;
    p.character = 3;
    p.blend = 2;  // layer
    w.Place(p).Show_Frame();
    const Surface s = Picture_Of(w.Fws(), 40, 20);
    // Alpha keeps the layer where the child covers it, at the child's alpha,
    // and nothing elsewhere; Erase takes away as much as the child covers.
    EXPECT_TRUE(Near(Rgb(s, 10, 10), 0x800000, 2)) << int{mode} << " " << Hex(Rgb(s, 10, 10));
    EXPECT_EQ(Rgb(s, 30, 10), mode == 11 ? 0x000000u : 0xFF0000u) << int{mode};
  }
}

TEST(Effects, FiltersReachBeyondTheShape) {
  struct Case {
    const char* name;
    Filter_Desc filter;
    int x, y;  // a pixel outside the square that the filter reaches
  } cases[] = {
      {"blur", Filter_Desc::Blur(8, 8, 1), 29, 15},
      {"glow", Filter_Desc::Shadow_Or_Glow(2, {0, 255, 0, 255}, 8, 8, 0, 0, 2, false, false, 1), 29, 15},
      {"drop shadow", Filter_Desc::Shadow_Or_Glow(0, {0, 0, 0, 255}, 2, 2, 0.785398, 6, 1, false, false, 1), 28, 28},
  };
  for (const Case& c : cases) {
    Swf_Writer w(50, 50, 12);
    w.Background({255, 255, 255}).Rectangle(1, 1, 10, 10, 16, 16, Color{255, 0, 0});
    Place_Desc p;
    p.version = 3;
    p.character = 1;
    p.filters = std::vector<Filter_Desc>{c.filter};
    w.Place(p).Show_Frame();
    const Surface s = Picture_Of(w.Fws(), 50, 50);
    EXPECT_NE(Rgb(s, c.x, c.y), 0xFFFFFFu) << c.name;
    EXPECT_EQ(Rgb(s, 48, 2), 0xFFFFFFu) << c.name;  // far away, untouched
  }
}

TEST(Effects, CacheAsBitmapDrawsAsWithout) {
  const auto picture = [](bool cached) {
    Swf_Writer w(50, 50, 12);
    w.Background({10, 20, 30}).Circle(1, 3, 25, 25, 17, Color{200, 100, 50, 180});
    Place_Desc p;
    p.version = 3;
    p.character = 1;
    p.matrix = Matrix_Desc{0.9, 0.3, -0.3, 0.9, 2.5, 1.25};
    if (cached) p.cache_as_bitmap = true;
    w.Place(p).Show_Frame();
    return Picture_Of(w.Fws(), 50, 50);
  };
  EXPECT_EQ(picture(true).pixels(), picture(false).pixels());
}

}  // namespace
}  // namespace tivolda::flash
