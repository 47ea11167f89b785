#include <gtest/gtest.h>

#include "composite_testing.hpp"
#include "filters.hpp"

namespace tivolda::flash {
namespace {

using testing::Hex_At;

Filter Color_Matrix(std::array<float, 20> m) {
  Filter f;
  f.kind = Filter::Kind::Color_Matrix;
  f.color_matrix = m;
  return f;
}

std::string Filtered(std::uint32_t pixel, const Filter& f) {
  Surface s(1, 1, pixel);
  Pixel_Rect area = s.area();
  Apply_Filters(s, area, {f}, 1, 1);
  return Hex_At(s, 0, 0);
}

TEST(Color_Matrix, RowsOfStraightColour) {
  const std::array<float, 20> grey{0.3f, 0.59f, 0.11f, 0, 0, 0.3f, 0.59f, 0.11f, 0, 0,
                                   0.3f, 0.59f, 0.11f, 0, 0, 0,     0,     0,     1, 0};
  const std::array<float, 20> invert{-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0};
  const std::array<float, 20> half_alpha{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.5f, 0};
  const std::array<float, 20> opaque{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 255};
  const std::array<float, 20> swap{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
  const struct Case {
    const char* what;
    std::uint32_t pixel;
    std::array<float, 20> matrix;
    const char* expected;
  } cases[] = {
      {"greyscale", 0xFFC08040, grey, "FF8C8C8C"},  // 0.3*192 + 0.59*128 + 0.11*64 = 140
      {"invert", 0xFFC08040, invert, "FF3F7FBF"},
      {"alpha halved", 0xFFC08040, half_alpha, "80604020"},
      {"straight colour of a half-covered pixel", 0x80800000, swap, "80000080"},
      {"an alpha offset lights up the transparent area", 0x00000000, opaque, "FF000000"},
      {"and clamps", 0xFFC08040, opaque, "FFC08040"},
  };
  for (const Case& c : cases) EXPECT_EQ(Filtered(c.pixel, Color_Matrix(c.matrix)), c.expected) << c.what;
}

Filter Convolution(int columns, int rows, std::vector<float> matrix) {
  Filter f;
  f.kind = Filter::Kind::Convolution;
  f.matrix_x = columns;
  f.matrix_y = rows;
  f.matrix = std::move(matrix);
  f.preserve_alpha = true;
  return f;
}

// A 5x5 area of opaque grey with a white middle, in a larger layer.
Surface Grey_With_White_Middle() {
  Surface s = testing::With_Rect(7, 7, {1, 1, 6, 6}, 0xFF808080);
  s.row(3)[3] = 0xFFFFFFFF;
  return s;
}

std::string Convolved(Filter f, int x, int y) {
  Surface s = Grey_With_White_Middle();
  Pixel_Rect area{1, 1, 6, 6};
  Apply_Filters(s, area, {f}, 1, 1);
  EXPECT_EQ(area.x0, 1);
  EXPECT_EQ(area.x1, 6);
  EXPECT_EQ(Hex_At(s, 0, 0), "00000000");  // outside the area nothing is drawn
  return Hex_At(s, x, y);
}

TEST(Convolution, IdentityEdgesClampAndDefaultColour) {
  const std::vector<float> identity{0, 0, 0, 0, 1, 0, 0, 0, 0};
  const std::vector<float> edges{-1, -1, -1, -1, 8, -1, -1, -1, -1};
  Filter f = Convolution(3, 3, identity);
  EXPECT_EQ(Convolved(f, 3, 3), "FFFFFFFF");
  EXPECT_EQ(Convolved(f, 1, 1), "FF808080");
  f.preserve_alpha = false;
  EXPECT_EQ(Convolved(f, 2, 3), "FF808080");

  f = Convolution(3, 3, edges);
  EXPECT_EQ(Convolved(f, 3, 3), "FFFFFFFF");  // 8*255 - 8*128, clamped
  EXPECT_EQ(Convolved(f, 2, 3), "FF000000");  // 128 - 255 below 0
  EXPECT_EQ(Convolved(f, 1, 1), "FF000000");  // the corner's taps beyond the area repeat its pixels: flat
  f.clamp = false;
  f.default_color = {255, 0, 0, 255};  // five of the corner's taps are red: red goes below 0, green and blue above 255
  EXPECT_EQ(Convolved(f, 1, 1), "FF00FFFF");
}

TEST(Convolution, DivisorBiasAndAlpha) {
  Filter f = Convolution(3, 3, std::vector<float>(9, 1));
  f.divisor = 9;
  EXPECT_EQ(Convolved(f, 1, 1), "FF808080");  // the mean of a flat area
  f = Convolution(1, 1, {1});
  f.bias = 10;
  EXPECT_EQ(Convolved(f, 1, 1), "FF8A8A8A");
  f.divisor = 0;  // counts as 1
  EXPECT_EQ(Convolved(f, 1, 1), "FF8A8A8A");

  // Alpha convolved too: a transparent pixel of the area takes the bias in every channel.
  f = Convolution(1, 1, {1});
  f.bias = 10;
  f.preserve_alpha = false;
  Surface s(2, 1);
  Pixel_Rect area = s.area();
  Apply_Filters(s, area, {f}, 1, 1);
  EXPECT_EQ(Hex_At(s, 1, 0), "0A0A0A0A");
  // Kept alpha: the colour is convolved straight and premultiplied by the pixel's own alpha.
  f.preserve_alpha = true;
  s = Surface(1, 1, 0x80800000);
  area = s.area();
  Apply_Filters(s, area, {f}, 1, 1);
  EXPECT_EQ(Hex_At(s, 0, 0), "80800505");
}

TEST(Convolution, MatrixOfTheWrongSizeDoesNothing) {
  for (const Filter& f : {Convolution(3, 3, {1, 2, 3}), Convolution(0, 0, {}), Convolution(16, 1, std::vector<float>(16, 1))})
    EXPECT_EQ(Convolved(f, 3, 3), "FFFFFFFF");
}

}  // namespace
}  // namespace tivolda::flash
