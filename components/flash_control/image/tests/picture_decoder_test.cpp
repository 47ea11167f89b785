// The platform's picture decoder (libjpeg-turbo, libpng, giflib natively;
// WIC under Wine) on the small pictures of fixtures/, checked at pixels; the
// headers' sizes; pictures too large refused; every truncation survived.
#include <gtest/gtest.h>

#include <iomanip>
#include <memory>
#include <sstream>

#include "image_decoder.hpp"
#include "image_test_support.hpp"
#include "picture_header.hpp"

namespace tivolda::flash {
namespace {

using testing::Argb;
using testing::Bytes;
using testing::Fixture;
using testing::Span_Of;

std::string Hex(std::uint32_t v) {
  std::ostringstream s;
  s << std::hex << std::setw(8) << std::setfill('0') << v;
  return s.str();
}

struct Pixel {
  int x, y;
  std::uint32_t want;
};

struct Picture_Case {
  const char* file;
  Picture_Format format;
  int width, height;
  int tolerance;  // JPEG is lossy
  bool opaque;
  std::vector<Pixel> pixels;
};

const std::uint32_t kRed = Argb(255, 255, 0, 0), kGreen = Argb(255, 0, 255, 0), kBlue = Argb(255, 0, 0, 255),
                    kWhite = Argb(255, 255, 255, 255);

std::vector<Pixel> Quadrants() {
  std::vector<Pixel> pixels;
  for (const int y : {0, 3, 7})
    for (const int x : {0, 4, 7}) {
      pixels.push_back({x, y, kRed});
      pixels.push_back({x + 8, y, kGreen});
      pixels.push_back({x, y + 8, kBlue});
      pixels.push_back({x + 8, y + 8, kWhite});
    }
  return pixels;
}

std::vector<Pixel> Interlaced_Rows() {
  std::vector<Pixel> pixels;
  for (int y = 0; y < 9; ++y) {
    const auto g = static_cast<std::uint32_t>(20 * y);
    pixels.push_back({0, y, Argb(255, g, g, g)});
    pixels.push_back({1, y, Argb(255, g, g, g)});
  }
  return pixels;
}

const Picture_Case kPictures[] = {
    {"quadrants.jpg", Picture_Format::Jpeg, 16, 16, 6, true, Quadrants()},
    {"quadrants_progressive.jpg", Picture_Format::Jpeg, 16, 16, 6, true, Quadrants()},
    {"gray.jpg", Picture_Format::Jpeg, 16, 8, 3, true,
     {{0, 0, Argb(255, 64, 64, 64)}, {7, 7, Argb(255, 64, 64, 64)}, {8, 0, Argb(255, 192, 192, 192)},
      {15, 7, Argb(255, 192, 192, 192)}}},
    {"rgba.png", Picture_Format::Png, 4, 2, 0, false,
     {{0, 0, kRed}, {1, 0, Argb(128, 0, 128, 0)}, {2, 0, 0}, {3, 0, Argb(64, 64, 64, 64)},
      {0, 1, Argb(255, 10, 20, 30)}, {1, 1, Argb(51, 40, 20, 10)}, {2, 1, Argb(255, 255, 255, 0)},
      {3, 1, Argb(1, 0, 0, 0)}}},
    {"palette.png", Picture_Format::Png, 4, 1, 0, false,
     {{0, 0, kRed}, {1, 0, Argb(128, 0, 0, 128)}, {2, 0, 0}, {3, 0, kWhite}}},
    {"rgb16.png", Picture_Format::Png, 2, 2, 1, true,
     {{0, 0, kRed}, {1, 0, Argb(255, 0, 128, 0)}, {0, 1, kBlue}, {1, 1, Argb(255, 16, 32, 48)}}},
    {"transparent.gif", Picture_Format::Gif, 4, 2, 0, false,
     {{0, 0, kRed}, {1, 0, kGreen}, {2, 0, 0}, {3, 0, kBlue}, {0, 1, 0}, {1, 1, kWhite}, {2, 1, kRed}, {3, 1, 0}}},
    {"interlaced.gif", Picture_Format::Gif, 2, 9, 0, true, Interlaced_Rows()},
};

class Platform_Decoder : public ::testing::TestWithParam<Picture_Case> {
 protected:
  std::unique_ptr<Image_Decoder> decoder_ = Make_Platform_Image_Decoder();
};

TEST_P(Platform_Decoder, DecodesAtPixels) {
  const Picture_Case& c = GetParam();
  const Bytes data = Fixture(c.file);
  ASSERT_FALSE(data.empty()) << c.file;
  const std::optional<Picture_Header> header = Read_Picture_Header(Span_Of(data));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->format, c.format);
  EXPECT_EQ(header->width, c.width);
  EXPECT_EQ(header->height, c.height);

  const std::optional<Bitmap> bitmap = decoder_->Decode(Span_Of(data));
  ASSERT_TRUE(bitmap);
  ASSERT_EQ(bitmap->width, c.width);
  ASSERT_EQ(bitmap->height, c.height);
  ASSERT_EQ(bitmap->pixels.size(), static_cast<std::size_t>(c.width * c.height));
  EXPECT_EQ(bitmap->opaque, c.opaque);
  for (const Pixel& p : c.pixels)
    EXPECT_TRUE(testing::Near(bitmap->at(p.x, p.y), p.want, c.tolerance))
        << "at " << p.x << "," << p.y << ": " << Hex(bitmap->at(p.x, p.y)) << ", want " << Hex(p.want);
}

TEST_P(Platform_Decoder, EveryTruncationGivesNothingOrThePicturesSize) {
  const Picture_Case& c = GetParam();
  const Bytes data = Fixture(c.file);
  for (std::size_t cut = 0; cut < data.size(); ++cut) {
    const Bytes part(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(cut));
    const std::optional<Bitmap> bitmap = decoder_->Decode(Span_Of(part));
    if (!bitmap) continue;
    EXPECT_EQ(bitmap->width, c.width) << "cut at " << cut;
    EXPECT_EQ(bitmap->pixels.size(), static_cast<std::size_t>(c.width * c.height)) << "cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Platform_Decoder, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<Picture_Case>& param_info) {
                           std::string name = param_info.param.file;
                           for (char& ch : name)
                             if (ch == '.') ch = '_';
                           return name;
                         });

// Pictures whose headers declare a size: the first start-of-frame's lines and
// samples, PNG's IHDR (its CRC made right), GIF's screen and first image.
void Put_Big16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}
void Put_Big32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put_Big16(b, at, v >> 16);
  Put_Big16(b, at + 2, v & 0xFFFF);
}
void Put_Little16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

Bytes Jpeg_Sized(std::uint32_t width, std::uint32_t height) {
  Bytes b = Fixture("quadrants.jpg");
  Walk_Jpeg(Span_Of(b), [&](const Jpeg_Segment& s) {
    if (s.marker != 0xC0) return true;
    const auto at = static_cast<std::size_t>(s.bytes.data - b.data());
    Put_Big16(b, at + 5, height);
    Put_Big16(b, at + 7, width);
    return false;
  });
  return b;
}

Bytes Png_Sized(std::uint32_t width, std::uint32_t height) {
  Bytes b = Fixture("rgba.png");
  Put_Big32(b, 16, width);
  Put_Big32(b, 20, height);
  Put_Big32(b, 29, static_cast<std::uint32_t>(crc32(0, b.data() + 12, 17)));
  return b;
}

Bytes Gif_Sized(std::uint32_t width, std::uint32_t height, bool screen_too) {
  Bytes b = Fixture("transparent.gif");
  if (screen_too) {
    Put_Little16(b, 6, width);
    Put_Little16(b, 8, height);
  }
  // The image descriptor follows the screen, its colour table and the
  // graphic control extension (8 bytes).
  const std::size_t descriptor = 13 + (3u << ((b[10] & 7) + 1)) + 8;
  EXPECT_EQ(b[descriptor], 0x2C);
  Put_Little16(b, descriptor + 5, width);
  Put_Little16(b, descriptor + 7, height);
  return b;
}

TEST(Picture_Header, ReadsTheSizesItIsGiven) {
  const struct {
    Bytes data;
    std::int64_t width, height;
  } cases[] = {
      {Jpeg_Sized(300, 200), 300, 200},      {Jpeg_Sized(65535, 65535), 65535, 65535},
      {Png_Sized(70000, 3), 70000, 3},       {Png_Sized(0xFFFFFFFF, 1), 0xFFFFFFFF, 1},
      {Gif_Sized(9000, 2, true), 9000, 2},   {Gif_Sized(5000, 5000, false), 5000, 5000},
  };
  for (const auto& c : cases) {
    const std::optional<Picture_Header> h = Read_Picture_Header(Span_Of(c.data));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->width, c.width);
    EXPECT_EQ(h->height, c.height);
  }
  EXPECT_FALSE(Read_Picture_Header(Span_Of(Jpeg_Sized(16, 0))));  // lines given later (DNL): refused
  EXPECT_FALSE(Read_Picture_Header(Span_Of(Bytes{0xFF, 0xD8, 0xFF, 0xDB, 0x00})));
  EXPECT_FALSE(Read_Picture_Header(Span_Of(Bytes{'B', 'M', 0, 0})));
  EXPECT_EQ(Format_Of(Span_Of(Bytes{'G', 'I', 'F', '8', '9', 'a'})), Picture_Format::Gif);
}

TEST(Platform_Decoder_Bounds, RefusesSizesAboveTheBoundsFromTheHeader) {
  const std::unique_ptr<Image_Decoder> decoder = Make_Platform_Image_Decoder();
  const Bytes too_large[] = {
      Jpeg_Sized(Bitmap::kMaxSide + 1, 16), Jpeg_Sized(4100, 4100), Jpeg_Sized(65535, 65535),
      Png_Sized(Bitmap::kMaxSide + 1, 2),   Png_Sized(5000, 5000),  Png_Sized(0x7FFFFFFF, 0x7FFFFFFF),
      Gif_Sized(9000, 2, true),             Gif_Sized(4100, 4100, false), Gif_Sized(65535, 65535, true),
  };
  for (const Bytes& data : too_large) EXPECT_FALSE(decoder->Decode(Span_Of(data)));
  EXPECT_FALSE(decoder->Decode(Span{}));
  EXPECT_FALSE(decoder->Decode(Span_Of(Bytes{'B', 'M', 1, 2, 3, 4})));
}

Bytes Png_Chunk(const char* kind, const Bytes& body) {
  Bytes chunk(12 + body.size());
  Put_Big32(chunk, 0, static_cast<std::uint32_t>(body.size()));
  std::copy(kind, kind + 4, chunk.begin() + 4);
  std::copy(body.begin(), body.end(), chunk.begin() + 8);
  Put_Big32(chunk, 8 + body.size(), static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(body.size() + 4))));
  return chunk;
}

TEST(Platform_Decoder_Bounds, PngWhoseImageDataNeverEndsIsReadOnlyAsFarAsItsRows) {
  // 16 x 16 RGBA, its IDAT a zlib stream of 256 MiB of zeros (rows of
  // filter 0 and transparent pixels, then far more than the rows need).
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr(13, 0);
  Put_Big32(ihdr, 0, 16);
  Put_Big32(ihdr, 4, 16);
  ihdr[8] = 8;  // bits a channel
  ihdr[9] = 6;  // RGBA
  for (const Bytes& chunk : {Png_Chunk("IHDR", ihdr), Png_Chunk("IDAT", testing::Zlib_Bomb()),
                             Png_Chunk("IEND", {})})
    png.insert(png.end(), chunk.begin(), chunk.end());
  const std::optional<Bitmap> bitmap = Make_Platform_Image_Decoder()->Decode(Span_Of(png));
  if (bitmap) {
    EXPECT_EQ(bitmap->pixels, std::vector<std::uint32_t>(256, 0));
  }
}

}  // namespace
}  // namespace tivolda::flash
