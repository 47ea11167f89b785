// DefineBits, DefineBitsJPEG2 and DefineBitsJPEG3 through Decode_Bitmap and
// the platform decoder: a real JPEG split into the movie's tables and the
// tag's image as SWF files hold them (with and without the erroneous
// header), PNG and GIF by signature, the zlib alpha plane, and the bounds.
#include <gtest/gtest.h>

#include <memory>

#include "bitmap_decoder.hpp"
#include "image_test_support.hpp"
#include "jpeg_join.hpp"
#include "picture_header.hpp"

namespace tivolda::flash {
namespace {

using testing::Argb;
using testing::Bytes;
using testing::Fixture;
using testing::Owned_Definition;
using testing::Span_Of;
using testing::Zlib;
using Kind = Bitmap_Definition::Kind;

constexpr std::uint8_t kDqt = 0xDB, kDht = 0xC4;
const Bytes kSoi{0xFF, 0xD8}, kEoi{0xFF, 0xD9};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A JPEG file as a SWF writer splits it: the quantisation and Huffman
// tables in one stream, the frame, scan and data in the other, each with
// its own SOI and EOI.
struct Split_Jpeg {
  Bytes tables, image;
};

Split_Jpeg Split(const Bytes& jpeg) {
  Split_Jpeg split{kSoi, kSoi};
  Walk_Jpeg(Span_Of(jpeg), [&](const Jpeg_Segment& s) {
    if (s.marker == 0xD8) return true;
    Bytes& to = s.marker == kDqt || s.marker == kDht ? split.tables : split.image;
    to.insert(to.end(), s.bytes.data, s.bytes.data + s.bytes.size);  // the scan runs to the file's EOI
    return true;
  });
  split.tables.insert(split.tables.end(), kEoi.begin(), kEoi.end());
  return split;
}

class Jpeg_Bitmaps : public ::testing::Test {
 protected:
  std::optional<Bitmap> Decode(Owned_Definition& d, const Bytes& tables = {}) {
    return Decode_Bitmap(d.get(), Span_Of(tables), *decoder_);
  }
  static Owned_Definition Definition(Kind kind, Bytes image, Bytes alpha = {}) {
    Owned_Definition d;
    d.definition.kind = kind;
    d.image = std::move(image);
    d.alpha = std::move(alpha);
    return d;
  }
  static void Expect_Quadrants(const std::optional<Bitmap>& b, const char* what,
                               const std::uint32_t (&want)[4] = kOpaqueQuadrants) {
    ASSERT_TRUE(b) << what;
    ASSERT_EQ(b->width, 16) << what;
    ASSERT_EQ(b->height, 16) << what;
    const int at[4][2] = {{3, 3}, {12, 3}, {3, 12}, {12, 12}};
    for (int q = 0; q < 4; ++q)
      EXPECT_TRUE(testing::Near(b->at(at[q][0], at[q][1]), want[q], 6))
          << what << ": quadrant " << q << " is " << std::hex << b->at(at[q][0], at[q][1]);
  }

  static constexpr std::uint32_t kOpaqueQuadrants[4] = {Argb(255, 255, 0, 0), Argb(255, 0, 255, 0),
                                                        Argb(255, 0, 0, 255), Argb(255, 255, 255, 255)};
  const Bytes jpeg_ = Fixture("quadrants.jpg");
  const Split_Jpeg split_ = Split(jpeg_);
  std::unique_ptr<Image_Decoder> decoder_ = Make_Platform_Image_Decoder();
};

TEST_F(Jpeg_Bitmaps, TheSplitIsAsSwfWritesIt) {
  ASSERT_GT(split_.tables.size(), 4u);
  // Neither half decodes alone as a picture with its colours: the image
  // needs the tables.
  EXPECT_EQ(Format_Of(Span_Of(split_.image)), Picture_Format::Jpeg);
  EXPECT_EQ(Bytes(split_.tables.end() - 2, split_.tables.end()), kEoi);
  EXPECT_EQ(Bytes(split_.image.begin(), split_.image.begin() + 2), kSoi);
  EXPECT_EQ(Bytes(split_.image.end() - 2, split_.image.end()), kEoi);
  EXPECT_FALSE(Read_Picture_Header(Span_Of(split_.tables)));
}

TEST_F(Jpeg_Bitmaps, DefineBitsJoinsTheMoviesTables) {
  const Bytes erroneous{0xFF, 0xD9, 0xFF, 0xD8};
  const struct {
    const char* what;
    Bytes tables, image;
  } cases[] = {
      {"tables and image", split_.tables, split_.image},
      {"erroneous header before the image", split_.tables, Cat({erroneous, split_.image})},
      {"erroneous header before the tables", Cat({erroneous, split_.tables}), split_.image},
      {"no tables, a whole JPEG", {}, jpeg_},
      {"tables again in the image", split_.tables, jpeg_},
  };
  for (const auto& c : cases) {
    Owned_Definition d = Definition(Kind::Jpeg_With_Tables, c.image);
    Expect_Quadrants(Decode(d, c.tables), c.what);
  }
  Owned_Definition without = Definition(Kind::Jpeg_With_Tables, split_.image);
  EXPECT_FALSE(Decode(without)) << "an image without its tables";
}

TEST_F(Jpeg_Bitmaps, DefineBitsJpeg2TellsTheFormatBySignature) {
  const struct {
    const char* what;
    Bytes image;
  } jpegs[] = {
      {"a whole JPEG", jpeg_},
      {"tables and image one after the other", Cat({split_.tables, split_.image})},
      {"erroneous header, then the JPEG", Cat({{0xFF, 0xD9, 0xFF, 0xD8}, jpeg_})},
      {"no EOI at the end", Bytes(jpeg_.begin(), jpeg_.end() - 2)},
  };
  for (const auto& c : jpegs) {
    Owned_Definition d = Definition(Kind::Jpeg, c.image);
    Expect_Quadrants(Decode(d), c.what);
  }
  Owned_Definition png = Definition(Kind::Jpeg, Fixture("rgba.png"));
  const std::optional<Bitmap> from_png = Decode(png);
  ASSERT_TRUE(from_png);
  EXPECT_EQ(from_png->at(1, 0), Argb(128, 0, 128, 0));
  Owned_Definition gif = Definition(Kind::Jpeg, Fixture("transparent.gif"));
  const std::optional<Bitmap> from_gif = Decode(gif);
  ASSERT_TRUE(from_gif);
  EXPECT_EQ(from_gif->at(3, 0), Argb(255, 0, 0, 255));
  EXPECT_FALSE(from_gif->opaque);
}

// The alpha plane over the quadrants: one alpha a quadrant, or fewer rows.
Bytes Alpha_Plane(const std::uint8_t (&quadrant_alpha)[4], int rows = 16) {
  Bytes plane;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < 16; ++x) plane.push_back(quadrant_alpha[(y >= 8 ? 2 : 0) + (x >= 8 ? 1 : 0)]);
  return plane;
}

TEST_F(Jpeg_Bitmaps, DefineBitsJpeg3AppliesTheAlphaPlane) {
  const std::uint8_t alphas[4] = {255, 128, 0, 64};
  const Bytes plane = Zlib(Alpha_Plane(alphas));
  // The JPEG's colours count as multiplied by the alpha already: colours
  // above the alpha are lowered to it.
  constexpr std::uint32_t kWithAlpha[4] = {Argb(255, 255, 0, 0), Argb(128, 0, 128, 0), 0, Argb(64, 64, 64, 64)};
  constexpr std::uint32_t kTopOnly[4] = {Argb(255, 255, 0, 0), Argb(128, 0, 128, 0), Argb(255, 0, 0, 255),
                                         Argb(255, 255, 255, 255)};
  const struct {
    const char* what;
    Bytes alpha;
    const std::uint32_t (&want)[4];
    bool opaque;
  } cases[] = {
      {"whole plane", plane, kWithAlpha, false},
      {"plane of the top half", Zlib(Alpha_Plane(alphas, 8)), kTopOnly, false},
      {"plane cut after its zlib header", Bytes(plane.begin(), plane.begin() + 2), kOpaqueQuadrants, true},
      {"no plane", {}, kOpaqueQuadrants, true},
      {"not zlib", {1, 2, 3, 4, 5}, kOpaqueQuadrants, true},
      {"fully opaque plane", Zlib(Bytes(256, 255)), kOpaqueQuadrants, true},
  };
  for (const auto& c : cases) {
    Owned_Definition d = Definition(Kind::Jpeg_Alpha, jpeg_, c.alpha);
    const std::optional<Bitmap> b = Decode(d);
    Expect_Quadrants(b, c.what, c.want);
    if (b) {
      EXPECT_EQ(b->opaque, c.opaque) << c.what;
    }
  }
  // Exact at the clamp: a channel at 255 comes out at the alpha.
  Owned_Definition d = Definition(Kind::Jpeg_Alpha, jpeg_, plane);
  const std::optional<Bitmap> b = Decode(d);
  ASSERT_TRUE(b);
  EXPECT_EQ((b->at(9, 1) >> 8) & 0xFF, 128u);
  EXPECT_EQ(b->at(12, 12), Argb(64, 64, 64, 64));
  EXPECT_EQ(b->at(0, 15), 0u);
}

TEST_F(Jpeg_Bitmaps, AlphaPlaneBombInflatesOnlyThePicturesSize) {
  Owned_Definition d = Definition(Kind::Jpeg_Alpha, jpeg_, testing::Zlib_Bomb());
  const std::optional<Bitmap> b = Decode(d);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->pixels, std::vector<std::uint32_t>(256, 0));
}

TEST_F(Jpeg_Bitmaps, PngAndGifKeepTheirOwnAlpha) {
  Owned_Definition png = Definition(Kind::Jpeg_Alpha, Fixture("rgba.png"), Zlib(Bytes(8, 0)));
  const std::optional<Bitmap> b = Decode(png);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->at(0, 0), Argb(255, 255, 0, 0));
  EXPECT_EQ(b->at(1, 0), Argb(128, 0, 128, 0));
}

TEST_F(Jpeg_Bitmaps, TooLargeOrDamagedGivesNothing) {
  Bytes huge = jpeg_;
  Walk_Jpeg(Span_Of(huge), [&](const Jpeg_Segment& s) {
    if (s.marker != 0xC0) return true;
    const auto at = static_cast<std::size_t>(s.bytes.data - huge.data());
    huge[at + 5] = huge[at + 6] = huge[at + 7] = huge[at + 8] = 0xFF;  // 65535 x 65535
    return false;
  });
  const Split_Jpeg huge_split = Split(huge);
  Owned_Definition with_tables = Definition(Kind::Jpeg_With_Tables, huge_split.image);
  EXPECT_FALSE(Decode(with_tables, huge_split.tables));
  Owned_Definition jpeg3 = Definition(Kind::Jpeg_Alpha, huge, Zlib(Bytes(1000, 9)));
  EXPECT_FALSE(Decode(jpeg3));
  for (const Kind kind : {Kind::Jpeg_With_Tables, Kind::Jpeg, Kind::Jpeg_Alpha}) {
    Owned_Definition empty = Definition(kind, {});
    EXPECT_FALSE(Decode(empty));
    Owned_Definition junk = Definition(kind, {0xFF, 0xD8, 0xFF, 0xD9, 0xFF, 0xD8, 0x12});
    EXPECT_FALSE(Decode(junk));
  }
}

TEST(Joined_Jpeg, DropsStraySoiAndEoiBeforeTheScan) {
  const Bytes tables{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x03, 0x07, 0xFF, 0xD9};
  const Bytes image{0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x02,
                    0xFF, 0xDA, 0x00, 0x02, 0x11, 0xFF, 0xD9, 0x22, 0xFF, 0xD9};
  EXPECT_EQ(Joined_Jpeg({Span_Of(tables), Span_Of(image)}),
            (Bytes{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x03, 0x07, 0xFF, 0xC0, 0x00, 0x02,  //
                   0xFF, 0xDA, 0x00, 0x02, 0x11, 0xFF, 0xD9, 0x22, 0xFF, 0xD9}));
  // A stream ending without EOI gets one.
  EXPECT_EQ(Joined_Jpeg({Span_Of(Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x33})}),
            (Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0x33, 0xFF, 0xD9}));
}

}  // namespace
}  // namespace tivolda::flash
