// The lossless formats written byte by byte, decoded and checked at every
// pixel; the bounds: sizes, unknown formats, data cut short, zlib bombs.
#include <gtest/gtest.h>

#include "image_test_support.hpp"
#include "inflate_bounded.hpp"
#include "lossless.hpp"

namespace tivolda::flash {
namespace {

using testing::Argb;
using testing::Bytes;
using testing::Owned_Definition;
using testing::Zlib;
using Kind = Bitmap_Definition::Kind;

struct Lossless_Case {
  const char* name;
  Kind kind;
  std::uint8_t format;
  std::uint16_t width, height, table_size;
  Bytes data;  // before zlib: colour table, then padded rows
  std::vector<std::uint32_t> want;
  bool opaque;
};

Owned_Definition Lossless(Kind kind, std::uint8_t format, std::uint16_t width, std::uint16_t height,
                          std::uint16_t table_size, Bytes zlib) {
  Owned_Definition d;
  d.definition.kind = kind;
  d.definition.format = format;
  d.definition.width = width;
  d.definition.height = height;
  d.definition.color_table_size = table_size;
  d.image = std::move(zlib);
  return d;
}

const Lossless_Case kCases[] = {
    {"colour_mapped_rgb", Kind::Lossless, 3, 3, 2, 2,
     {255, 0, 0, /**/ 0, 255, 0, /**/ 10, 20, 30,  // table
      0, 1, 2, 0xEE, /**/ 2, 2, 1, 0xEE},         // rows of 3, padded to 4
     {Argb(255, 255, 0, 0), Argb(255, 0, 255, 0), Argb(255, 10, 20, 30),  //
      Argb(255, 10, 20, 30), Argb(255, 10, 20, 30), Argb(255, 0, 255, 0)},
     true},
    {"colour_mapped_index_past_table", Kind::Lossless, 3, 2, 1, 0,
     {1, 2, 3, /**/ 0, 7, 0, 0},
     {Argb(255, 1, 2, 3), 0},
     false},
    {"colour_mapped_rows_of_five", Kind::Lossless, 3, 5, 2, 1,
     {0, 0, 0, /**/ 255, 255, 255,  //
      1, 0, 1, 0, 1, 9, 9, 9, /**/ 0, 0, 0, 0, 1, 9, 9, 9},
     {Argb(255, 255, 255, 255), Argb(255, 0, 0, 0), Argb(255, 255, 255, 255), Argb(255, 0, 0, 0),
      Argb(255, 255, 255, 255),  //
      Argb(255, 0, 0, 0), Argb(255, 0, 0, 0), Argb(255, 0, 0, 0), Argb(255, 0, 0, 0), Argb(255, 255, 255, 255)},
     true},
    {"rgb_555", Kind::Lossless, 4, 3, 2, 0,
     {0x7C, 0x00, /**/ 0x03, 0xE0, /**/ 0x00, 0x1F, /**/ 0xAB, 0xCD,  // red, green, blue, padding
      0x42, 0x10, /**/ 0xFF, 0xFF, /**/ 0x80, 0x01, /**/ 0, 0},       // 16,16,16; white (top bit set); blue 1
     {Argb(255, 255, 0, 0), Argb(255, 0, 255, 0), Argb(255, 0, 0, 255),  //
      Argb(255, 132, 132, 132), Argb(255, 255, 255, 255), Argb(255, 0, 0, 8)},
     true},
    {"xrgb", Kind::Lossless, 5, 2, 1, 0,
     {0x00, 1, 2, 3, /**/ 0x12, 250, 251, 252},
     {Argb(255, 1, 2, 3), Argb(255, 250, 251, 252)},
     true},
    {"colour_mapped_rgba", Kind::Lossless_Alpha, 3, 4, 1, 3,
     {255, 0, 0, 255, /**/ 64, 0, 32, 128, /**/ 200, 100, 0, 100, /**/ 9, 9, 9, 0,  //
      0, 1, 2, 3},
     {Argb(255, 255, 0, 0), Argb(128, 64, 0, 32), Argb(100, 100, 100, 0), Argb(0, 0, 0, 0)},
     false},
    {"argb_premultiplied", Kind::Lossless_Alpha, 5, 3, 1, 0,
     {255, 9, 8, 7, /**/ 128, 100, 50, 200, /**/ 0, 40, 0, 0},
     {Argb(255, 9, 8, 7), Argb(128, 100, 50, 128), Argb(0, 0, 0, 0)},
     false},
    {"argb_all_opaque", Kind::Lossless_Alpha, 5, 1, 2, 0,
     {255, 1, 1, 1, /**/ 255, 2, 2, 2},
     {Argb(255, 1, 1, 1), Argb(255, 2, 2, 2)},
     true},
};

class Lossless_Formats : public ::testing::TestWithParam<Lossless_Case> {};

TEST_P(Lossless_Formats, DecodesEveryPixel) {
  const Lossless_Case& c = GetParam();
  Owned_Definition d = Lossless(c.kind, c.format, c.width, c.height, c.table_size, Zlib(c.data));
  const std::optional<Bitmap> bitmap = Decode_Lossless(d.get());
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->width, c.width);
  EXPECT_EQ(bitmap->height, c.height);
  ASSERT_EQ(bitmap->pixels.size(), c.want.size());
  for (std::size_t i = 0; i < c.want.size(); ++i)
    EXPECT_EQ(bitmap->pixels[i], c.want[i]) << "pixel " << i << std::hex << ": " << bitmap->pixels[i] << " not " << c.want[i];
  EXPECT_EQ(bitmap->opaque, c.opaque);
}

INSTANTIATE_TEST_SUITE_P(Table, Lossless_Formats, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Lossless_Case>& param_info) { return param_info.param.name; });

TEST(Lossless, DataEndingEarlyLeavesTheRestTransparent) {
  // Two rows of 2 XRGB pixels, the stream holding one row and a half.
  Owned_Definition d = Lossless(Kind::Lossless, 5, 2, 2, 0, Zlib({0, 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9}));
  const std::optional<Bitmap> bitmap = Decode_Lossless(d.get());
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->pixels, (std::vector<std::uint32_t>{Argb(255, 1, 2, 3), Argb(255, 4, 5, 6), Argb(255, 7, 8, 9), 0}));
  EXPECT_FALSE(bitmap->opaque);

  // Every cut of a stream: nothing or a picture of the declared size.
  const Bytes whole = Zlib(Bytes(4 * 3 + 3 * 4 * 3, 0x55));
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    Owned_Definition part = Lossless(Kind::Lossless_Alpha, 3, 3, 4, 2, Bytes(whole.begin(), whole.begin() + cut));
    const std::optional<Bitmap> b = Decode_Lossless(part.get());
    if (b) {
      EXPECT_EQ(b->pixels.size(), 12u) << "cut at " << cut;
    }
  }
}

struct Refusal {
  const char* name;
  Kind kind;
  std::uint8_t format;
  std::uint16_t width, height;
  Bytes stream;
};

const Refusal kRefusals[] = {
    {"width_zero", Kind::Lossless, 5, 0, 4, Zlib(Bytes(16, 0))},
    {"height_zero", Kind::Lossless_Alpha, 5, 4, 0, Zlib(Bytes(16, 0))},
    {"side_above_bound", Kind::Lossless, 3, Bitmap::kMaxSide + 1, 1, Zlib(Bytes(9000, 0))},
    {"pixels_above_bound", Kind::Lossless_Alpha, 5, 5000, 5000, Zlib(Bytes(64, 0))},
    {"unknown_format", Kind::Lossless, 6, 1, 1, Zlib(Bytes(4, 0))},
    {"format_zero", Kind::Lossless_Alpha, 0, 1, 1, Zlib(Bytes(4, 0))},
    {"table_cut_short", Kind::Lossless, 3, 1, 1, Zlib(Bytes(3 * 200, 0))},  // 256 entries declared
    {"table_without_pixels", Kind::Lossless_Alpha, 3, 1, 1, Zlib(Bytes(4 * 256, 0))},
    {"not_zlib", Kind::Lossless, 5, 1, 1, {1, 2, 3, 4}},
};

TEST(Lossless, RefusesWhatItCannotHold) {
  for (const Refusal& r : kRefusals) {
    Owned_Definition d = Lossless(r.kind, r.format, r.width, r.height, 255, r.stream);
    EXPECT_FALSE(Decode_Lossless(d.get())) << r.name;
  }
}

TEST(Lossless, ZlibBombInflatesOnlyWhatTheSizeNeeds) {
  const Bytes& bomb = testing::Zlib_Bomb();
  ASSERT_LT(bomb.size(), std::size_t{1} << 20);
  EXPECT_EQ(Inflate_Bounded(testing::Span_Of(bomb), 1000).size(), 1000u);
  EXPECT_EQ(Inflate_Bounded(testing::Span_Of(bomb), 3u << 20).size(), 3u << 20);

  Owned_Definition d = Lossless(Kind::Lossless_Alpha, 5, 16, 16, 0, bomb);
  const std::optional<Bitmap> bitmap = Decode_Lossless(d.get());
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->pixels, std::vector<std::uint32_t>(256, 0));
}

TEST(Inflate_Bounded, KeepsWhatCameBeforeDamage) {
  Bytes stream = Zlib(Bytes(5000, 7));
  EXPECT_EQ(Inflate_Bounded(testing::Span_Of(stream), 1u << 20), Bytes(5000, 7));
  stream.resize(stream.size() / 2);
  const Bytes part = Inflate_Bounded(testing::Span_Of(stream), 1u << 20);
  EXPECT_LT(part.size(), 5000u);
  EXPECT_EQ(part, Bytes(part.size(), 7));
  EXPECT_TRUE(Inflate_Bounded(Span{}, 100).empty());
}

}  // namespace
}  // namespace tivolda::flash
