#include "color_transform.hpp"

#include <gtest/gtest.h>

#include "composite_testing.hpp"
#include "pixel_math.hpp"

namespace tivolda::flash {
namespace {

using testing::Hex;
using testing::Hex_At;

Color_Transform Transform(std::initializer_list<int> mult, std::initializer_list<int> add) {
  Color_Transform t;
  std::copy(mult.begin(), mult.end(), t.mult);
  std::copy(add.begin(), add.end(), t.add);
  return t;
}

TEST(Color_Transform, StraightColourTransformedThenPremultiplied) {
  const struct Case {
    const char* what;
    std::uint32_t pixel;
    Color_Transform transform;
    std::uint32_t expected;
  } cases[] = {
      {"red halved", 0xFFC08040, Transform({128, 256, 256, 256}, {0, 0, 0, 0}), 0xFF608040},
      {"red added, clamped at 255", 0xFFC08040, Transform({256, 256, 256, 256}, {100, 0, 0, 0}), 0xFFFF8040},
      {"green taken away, clamped at 0", 0xFFC08040, Transform({256, 256, 256, 256}, {0, -200, 0, 0}), 0xFFC00040},
      {"red inverted", 0xFFC08040, Transform({-256, 256, 256, 256}, {255, 0, 0, 0}), 0xFF3F8040},
      // 255 * 128 / 256 = 127; the colour premultiplied by it
      {"alpha halved", 0xFFC08040, Transform({256, 256, 256, 128}, {0, 0, 0, 0}), 0x7F604020},
      // straight (255, 0, 0) at 128: its colour comes back whole at full alpha
      {"alpha added to a half-covered pixel", 0x80800000, Transform({256, 256, 256, 256}, {0, 0, 0, 127}), 0xFFFF0000},
      {"alpha and blue on a half-covered pixel", 0x80800000, Transform({256, 256, 256, 256}, {0, 0, 255, 64}),
       0xC0C000C0},
      {"transparent stays transparent", 0x00000000, Transform({256, 256, 256, 256}, {255, 255, 255, 255}), 0},
      {"alpha multiplied to nothing", 0xFFC08040, Transform({256, 256, 256, 0}, {0, 0, 0, 0}), 0},
  };
  for (const Case& c : cases) {
    Surface s(1, 1, c.pixel);
    Apply_Color_Transform(s, s.area(), c.transform);
    EXPECT_EQ(Hex_At(s, 0, 0), Hex(c.expected)) << c.what;
  }
}

TEST(Color_Transform, OnlyTheAreaChanges) {
  Surface s(4, 1, 0xFF808080);
  Apply_Color_Transform(s, {1, 0, 3, 5}, Transform({0, 0, 0, 256}, {0, 0, 0, 0}));
  EXPECT_EQ(Hex_At(s, 0, 0), "FF808080");
  EXPECT_EQ(Hex_At(s, 1, 0), "FF000000");
  EXPECT_EQ(Hex_At(s, 2, 0), "FF000000");
  EXPECT_EQ(Hex_At(s, 3, 0), "FF808080");
}

TEST(Color_Transform, StraightColourRoundTripsEveryPremultipliedPixel) {
  for (std::uint32_t a = 1; a < 256; ++a)
    for (std::uint32_t c = 0; c <= a; ++c) {
      const std::uint32_t p = pixel::Pack(a, c, c / 2, a);
      ASSERT_EQ(Hex(Premultiplied(pixel::Straight(p))), Hex(p));
    }
}

}  // namespace
}  // namespace tivolda::flash
