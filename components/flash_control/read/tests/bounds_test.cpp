// What no file can make the reader do: read outside its bytes, allocate
// what a count claims before the bytes are there, or hold more than its
// budget as a whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movie_fuzzing.hpp"
#include "read_test_support.hpp"

namespace tivolda::flash {
namespace {

using read_testing::Color;
using read_testing::Read_Ok;
using read_testing::Swf_Writer;
using namespace swf::testing;

std::size_t Timeline_Tags(const Movie& m) {
  std::size_t n = 0;
  for (const Frame& f : m.main.frames) n += f.tags.size();
  for (const auto& [id, c] : m.characters)
    if (const auto* s = std::get_if<std::shared_ptr<const Sprite>>(&c))
      for (const Frame& f : (*s)->frames) n += f.tags.size();
  return n;
}

TEST(ReaderBounds, EveryCutOfAMovieReadsSafely) {
  const std::vector<std::uint8_t> bytes = swf::testing::Rich_Movie();
  ASSERT_TRUE(Read_Movie(bytes).movie);
  EXPECT_GE(Read_Movie(bytes).movie->characters.size(), 10u);
  for (std::size_t size = 0; size <= bytes.size(); ++size) {
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    if (size >= 8) cut[4] = static_cast<std::uint8_t>(size);  // a header that may lie or not
    const Read_Result read = Read_Movie(cut);
    if (read.movie) {
      EXPECT_GE(read.movie->main.frames.size(), 1u);
    }
  }
}

TEST(ReaderBounds, EveryByteChangedReadsSafely) {
  const std::vector<std::uint8_t> bytes = swf::testing::Rich_Movie();
  for (std::size_t at = 8; at < bytes.size(); ++at) {
    for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xFF}, static_cast<std::uint8_t>(bytes[at] ^ 0x40)}) {
      std::vector<std::uint8_t> changed = bytes;
      changed[at] = value;
      Read_Movie(changed);
    }
  }
}

// Counts that claim far more than the tag holds allocate nothing for it.
TEST(ReaderBounds, LyingCountsAndLengths) {
  const std::vector<std::vector<std::uint8_t>> bodies = {
      // DefineShape3 with 65535 fill styles and 65535 line styles in a few bytes.
      {1, 0, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
      // DefineFont2 with 65535 glyphs and wide offsets.
      {1, 0, 0x0C, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0},
      // DefineFont with an offset table claiming 30000 glyphs.
      {1, 0, 0x60, 0xEA, 0, 0},
      // DefineText with 32-bit glyph fields and 255 glyphs.
      {1, 0, 0x00, 0x00, 32, 32, 0x88, 1, 0, 100, 0, 255, 0xFF},
      // A convolution filter of 255 x 255 cells.
      {0x00, 0x01, 1, 0, 1, 0, 1, 5, 255, 255, 0, 0, 0x80, 0x3F},
      // DefineMorphShape with an offset far beyond the tag.
      {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0x00, 0x00},
      // DefineButton2 with an action offset beyond the tag.
      {1, 0, 0, 0xFF, 0xFF, 0},
      // ExportAssets of 65535 names.
      {0xFF, 0xFF, 1, 0, 'a'},
  };
  const std::uint16_t codes[] = {32, 48, 10, 33, 70, 46, 34, 56};
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    Swf_Writer w(10, 10, 12);
    w.Tag(codes[i], bodies[i]).Show_Frame();
    const auto m = Read_Ok(w.Fws());
    EXPECT_EQ(m->main.frames.size(), 1u) << i;
  }
  // A tag whose length runs past the end of the file ends the movie there.
  Swf_Writer w(10, 10, 12);
  w.Rectangle(1, 1, 0, 0, 5, 5, Color{}).Show_Frame();
  std::vector<std::uint8_t> bytes = w.Fws();
  Bit_Writer lie;
  lie.U16((2u << 6) | 0x3Fu);
  lie.U32(0x7FFFFFF0u);
  bytes.insert(bytes.end() - 2, lie.bytes().begin(), lie.bytes().end());
  const auto m = Read_Ok(bytes);
  EXPECT_NE(m->Find<Shape>(1), nullptr);
}

// A small compressed file of many clips, each a million removals, stops at
// the budget: the movie is kept, it holds no more than the budget allows.
TEST(ReaderBounds, MillionsOfTimelineTagsStopAtTheBudget) {
  constexpr std::uint16_t kRemove2 = (28u << 6) | 2u;  // RemoveObject2, 2 bytes
  std::vector<std::uint8_t> removals;
  removals.reserve(4u << 20);
  for (int i = 0; i < 1000000; ++i)
    removals.insert(removals.end(), {static_cast<std::uint8_t>(kRemove2 & 0xFF), static_cast<std::uint8_t>(kRemove2 >> 8), 1, 0});
  Swf_Writer w(10, 10, 12);
  for (std::uint16_t id = 1; id <= 16; ++id) {
    Bit_Writer sprite;
    sprite.U16(id);
    sprite.U16(1);
    sprite.Raw(removals);
    sprite.U16(0);
    w.Tag(39, sprite.bytes(), true);
  }
  w.Show_Frame();
  const std::vector<std::uint8_t> file = w.Cws();
  EXPECT_LT(file.size(), 400000u);
  Reader_Limits limits;
  const Read_Result read = Read_Movie(file, limits);
  ASSERT_TRUE(read.movie) << read.error;
  EXPECT_TRUE(read.budget_spent);
  EXPECT_LE(Timeline_Tags(*read.movie) * sizeof(Control_Tag), limits.max_model_bytes);
  EXPECT_GT(Timeline_Tags(*read.movie), 100000u);  // a real movie's worth is kept

  // A smaller budget holds still less; the tag walk has its own bound.
  limits.max_model_bytes = 1u << 20;
  EXPECT_LE(Timeline_Tags(*Read_Ok(file, limits)) * sizeof(Control_Tag), limits.max_model_bytes);
  limits = {};
  limits.max_tags = 5000;
  EXPECT_LE(Timeline_Tags(*Read_Ok(file, limits)), 5000u);
}

TEST(ReaderBounds, ShapesOfTooManyEdgesAreLeftOut) {
  Shape_Desc big;
  big.Style(0, 1, 0, std::make_pair(0.0, 0.0));
  big.Add_Fill(Fill_Desc::Solid({1, 2, 3, 255}));
  for (int i = 0; i < 5000; ++i) big.Line_To(i % 2 ? 0 : 50, i * 0.01);
  Swf_Writer w(10, 10, 12);
  w.Shape(1, 3, big).Shape(2, 3, big).Show_Frame();
  Reader_Limits limits;
  limits.max_edges_per_shape = 4000;
  const auto m = Read_Ok(w.Fws(), limits);
  EXPECT_EQ(m->Find<Shape>(1), nullptr);
  limits.max_edges_per_shape = 10000;
  const auto all = Read_Ok(w.Fws(), limits);
  ASSERT_NE(all->Find<Shape>(1), nullptr);
  EXPECT_EQ(all->Find<Shape>(1)->paths[0].edges.size(), 5000u);
  // The budget bounds the edges of the movie as a whole.
  limits.max_model_bytes = 5000 * sizeof(Edge) + 4096;
  const auto one = Read_Ok(w.Fws(), limits);
  EXPECT_EQ(one->characters.size(), 1u);
}

TEST(ReaderBounds, ABombInflatesNoFurtherThanTheBodyLimit) {
  Swf_Writer w(10, 10, 12);
  w.Rectangle(1, 1, 0, 0, 5, 5, Color{}).Show_Frame();
  std::vector<std::uint8_t> body = w.Body();
  body.pop_back();
  body.pop_back();  // no End: the zeros that follow are unknown tags of length 0
  body.resize(body.size() + (16u << 20), 0);
  std::vector<std::uint8_t> file = {'C', 'W', 'S', 8, 0xFF, 0xFF, 0xFF, 0xFF};
  const std::vector<std::uint8_t> packed = Compressed(body);
  file.insert(file.end(), packed.begin(), packed.end());
  EXPECT_LT(file.size(), 100000u);
  Reader_Limits limits;
  limits.max_body_bytes = 1u << 20;
  const auto m = Read_Ok(file, limits);
  EXPECT_LE(m->bytes->size(), (1u << 20) + 8);
  EXPECT_NE(m->Find<Shape>(1), nullptr);
}

}  // namespace
}  // namespace tivolda::flash
