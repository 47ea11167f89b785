#include "mask.hpp"

#include <gtest/gtest.h>

#include "composite_testing.hpp"
#include "pixel_math.hpp"

namespace tivolda::flash {
namespace {

using testing::Hex_At;

Coverage_Mask Mask(int w, int h, Pixel_Rect bounds) {
  Coverage_Mask m;
  m.Resize(w, h);
  m.bounds = bounds;
  return m;
}

void Set(Coverage_Mask& m, int x, int y, std::uint8_t v) {
  m.alpha[static_cast<std::size_t>(y * m.width + x)] = v;
}

TEST(Mask, EveryPixelScaledByItsCoverage) {
  Coverage_Mask m = Mask(4, 1, {0, 0, 3, 1});
  Set(m, 0, 0, 255);
  Set(m, 1, 0, 128);
  Set(m, 2, 0, 0);
  Set(m, 3, 0, 255);  // outside the bounds: counts as 0
  Surface layer(4, 1, 0xFF4080C0);
  Apply_Mask(layer, m, layer.area());
  EXPECT_EQ(Hex_At(layer, 0, 0), "FF4080C0");
  EXPECT_EQ(Hex_At(layer, 1, 0), "80204060");
  EXPECT_EQ(Hex_At(layer, 2, 0), "00000000");
  EXPECT_EQ(Hex_At(layer, 3, 0), "00000000");
}

TEST(Mask, LayerTakesTheCoverageAtItsOffsetAndNothingOffTheMask) {
  Coverage_Mask m = Mask(3, 3, {0, 0, 3, 3});
  Set(m, 2, 1, 255);
  Set(m, 2, 2, 64);
  Surface layer(3, 3, 0xFFFFFFFF);
  Apply_Mask(layer, m, {0, 0, 3, 2}, 2, 1);  // layer (x, y) takes mask (x + 2, y + 1)
  EXPECT_EQ(Hex_At(layer, 0, 0), "FFFFFFFF");
  EXPECT_EQ(Hex_At(layer, 0, 1), "40404040");
  EXPECT_EQ(Hex_At(layer, 1, 0), "00000000");  // off the mask
  EXPECT_EQ(Hex_At(layer, 0, 2), "FFFFFFFF");  // outside the area
}

TEST(Mask, ScaleIsExactRoundingForEveryChannelAndCoverage) {
  for (std::uint32_t c = 0; c < 256; ++c)
    for (std::uint32_t m = 0; m < 256; ++m) {
      const std::uint32_t expected = (c * m + 127) / 255;
      ASSERT_EQ(pixel::Scale(pixel::Pack(c, c, c, c), m), pixel::Pack(expected, expected, expected, expected))
          << c << " " << m;
    }
}

}  // namespace
}  // namespace tivolda::flash
