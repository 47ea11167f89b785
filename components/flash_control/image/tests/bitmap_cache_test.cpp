// The bitmap cache: decoded once, failures remembered, the least recently
// used dropped past the memory bound, the last one kept even alone above it.
#include <gtest/gtest.h>

#include <deque>

#include "bitmap_cache.hpp"
#include "image_test_support.hpp"

namespace tivolda::flash {
namespace {

using testing::Bytes;

// Pictures "decoded" from a PNG signature followed by width and height; a
// width of 0 fails. Counts its calls.
class Counting_Decoder final : public Image_Decoder {
 public:
  int calls = 0;
  std::optional<Bitmap> Decode(Span data) override {
    ++calls;
    if (data.size < 10 || data.data[8] == 0) return std::nullopt;
    Bitmap b;
    b.width = data.data[8];
    b.height = data.data[9];
    b.pixels.assign(static_cast<std::size_t>(b.width * b.height), 0xFF000000u);
    return b;
  }
};

class Cache : public ::testing::Test {
 protected:
  void Add_Picture(std::uint16_t id, std::uint8_t width, std::uint8_t height) {
    Bytes& data = held_.emplace_back(Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', width, height});
    Bitmap_Definition d;
    d.kind = Bitmap_Definition::Kind::Jpeg;
    d.image = testing::Span_Of(data);
    movie_.characters[id] = std::make_shared<const Bitmap_Definition>(d);
  }

  Movie movie_;
  std::deque<Bytes> held_;  // stays where it is as it grows
  Counting_Decoder decoder_;
};

TEST_F(Cache, DecodesOnFirstUseOnly) {
  Add_Picture(1, 4, 4);
  Bitmap_Cache cache(movie_, decoder_, 1 << 20);
  const std::shared_ptr<const Bitmap> first = cache.Get(1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width, 4);
  EXPECT_EQ(cache.Get(1), first);
  EXPECT_EQ(decoder_.calls, 1);
  EXPECT_EQ(cache.bytes(), 4u * 4 * 4);
}

TEST_F(Cache, RemembersWhatCannotBeDecoded) {
  Add_Picture(1, 0, 4);
  movie_.characters[2] = std::make_shared<const Font>();
  Bitmap_Cache cache(movie_, decoder_, 1 << 20);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(cache.Get(1));
    EXPECT_FALSE(cache.Get(2));  // not a bitmap
    EXPECT_FALSE(cache.Get(3));  // no character
  }
  EXPECT_EQ(decoder_.calls, 1);
  EXPECT_EQ(cache.count(), 0u);
}

TEST_F(Cache, DropsTheLeastRecentlyUsedPastTheBound) {
  for (std::uint16_t id = 1; id <= 3; ++id) Add_Picture(id, 8, 8);  // 256 bytes each
  Bitmap_Cache cache(movie_, decoder_, 2 * 256);
  cache.Get(1);
  cache.Get(2);
  cache.Get(1);
  cache.Get(3);  // 2 is the least recently used
  EXPECT_EQ(cache.count(), 2u);
  EXPECT_EQ(cache.bytes(), 512u);
  EXPECT_EQ(decoder_.calls, 3);
  cache.Get(1);
  cache.Get(3);
  EXPECT_EQ(decoder_.calls, 3);
  cache.Get(2);  // decoded again; 1 goes
  EXPECT_EQ(decoder_.calls, 4);
  cache.Get(3);
  EXPECT_EQ(decoder_.calls, 4);
  cache.Get(1);
  EXPECT_EQ(decoder_.calls, 5);
}

TEST_F(Cache, KeepsTheLastBitmapEvenAboveTheBound) {
  Add_Picture(1, 16, 16);
  Add_Picture(2, 16, 16);
  Bitmap_Cache cache(movie_, decoder_, 100);
  const std::shared_ptr<const Bitmap> one = cache.Get(1);
  EXPECT_EQ(cache.Get(1), one);
  EXPECT_EQ(cache.count(), 1u);
  cache.Get(2);
  EXPECT_EQ(cache.count(), 1u);
  EXPECT_EQ(cache.bytes(), 16u * 16 * 4);
  EXPECT_EQ(one->width, 16) << "a bitmap handed out lives on after it is dropped";
  EXPECT_EQ(decoder_.calls, 2);
}

}  // namespace
}  // namespace tivolda::flash
