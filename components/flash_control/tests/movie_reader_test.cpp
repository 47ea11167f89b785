/*
 * Builds small Flash movies in memory with Swf_Writer, or spells out bytes by hand, and checks
 * what Read_Movie makes of them. The reader tests look at the resulting Movie: header, shapes,
 * sprites and the changes listed per frame. The Timeline tests go one step further, handing a
 * shared copy of that Movie to a Timeline and watching its display list as frames advance.
 * Positions and sizes go into the writer in pixels but come back in twips, twenty to the pixel, so
 * expected coordinates are twenty times the authored ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movie_reader.hpp"
#include "swf_writer.hpp"
#include "timeline.hpp"

namespace tivolda::swf {
namespace {

using testing::Color;
using testing::Swf_Writer;

const Color kRed{255, 0, 0}, kBlue{0, 0, 255};

// Reports a failed read with the reader's own message and carries on with an empty Movie. Fatal
// ASSERT macros need a function returning void, so callers have to assert sizes themselves before
// they index into the result.
Movie Read_Ok(const std::vector<std::uint8_t>& bytes) {
  Read_Result read = Read_Movie(bytes);
  EXPECT_TRUE(read.movie.has_value()) << read.error;
  return read.movie.value_or(Movie{});
}

// Shape 1 sits at depth 1 in both frames: the first frame places it at (5, 6), the second only
// moves it to (50, 60). Each frame therefore carries one change, which the truncation test relies
// on.
Swf_Writer Two_Frame_Movie() {
  Swf_Writer w(320, 240, 24);
  w.Background({10, 20, 30}).Rectangle(1, 1, 0, 0, 10, 10, kRed).Place(1, 1, 5, 6).Show_Frame();
  w.Move(1, 50, 60).Show_Frame();
  return w;
}

TEST(MovieReader, HeaderOfPlainAndCompressedMovies) {
  // Both encodings wrap the same movie, so apart from the compressed flag every expectation is
  // shared.
  for (bool compressed : {false, true}) {
    Swf_Writer w = Two_Frame_Movie();
    const Movie m = Read_Ok(compressed ? w.Cws() : w.Fws());
    EXPECT_EQ(m.compressed, compressed);
    EXPECT_EQ(m.version, 8);
    EXPECT_EQ(m.stage_width_px(), 320);
    EXPECT_EQ(m.stage_height_px(), 240);
    EXPECT_DOUBLE_EQ(m.frame_rate, 24);
    // This is the count written in the header; the next check counts the frames found among the
    // tags.
    EXPECT_EQ(m.declared_frames, 2);
    EXPECT_EQ(m.frames.size(), 2u);
    EXPECT_EQ(m.background, (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(m.shapes.count(1), 1u);
  }
}

TEST(MovieReader, RefusesWhatIsNoMovie) {
  std::vector<std::uint8_t> cws_garbage = {'C', 'W', 'S', 8, 100, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<std::uint8_t> lzma = Two_Frame_Movie().Fws();
  // Turns the signature into ZWS, which marks an LZMA-compressed movie.
  lzma[0] = 'Z';
  // The zero-sized stage is what gets this one refused. Having no frames is no reason by itself,
  // since the zero frame rate test reads a frameless movie successfully.
  Swf_Writer no_stage(0, 0, 12);
  // The length field of 8 agrees with the data, but nothing follows it: the stage size, rate and
  // frame count are absent.
  const std::vector<std::uint8_t> header_only = {'F', 'W', 'S', 8, 8, 0, 0, 0};
  const std::string gif = "GIF89a\x01\x00\x01\x00";
  const std::vector<std::vector<std::uint8_t>> cases = {
      {}, {'F', 'W', 'S'}, header_only, {gif.begin(), gif.end()}, cws_garbage, lzma, no_stage.Fws(),
  };
  for (const auto& bytes : cases) {
    const Read_Result read = Read_Movie(bytes);
    // The byte count printed on failure tells which case it was.
    EXPECT_FALSE(read.movie.has_value()) << bytes.size();
    EXPECT_FALSE(read.error.empty());
  }
}

// A tag header is a little-endian 16-bit word with the code above a six-bit length. The payload of
// tag 12 starts with 0x0040, code 1 and length 0, which is a show-frame tag, and then 0x0000, the
// end tag. A reader that stepped into the payload would count an extra frame and stop before shape
// 7.
TEST(MovieReader, SkipsUnknownTagsByTheirLength) {
  Swf_Writer w(100, 100, 12);
  // Unknown tags in short and long form, one holding what looks like tags.
  w.Tag(777, {1, 2, 3}).Tag(56, std::vector<std::uint8_t>(100, 0x40), true).Tag(12, {0x40, 0x00, 0x00, 0x00});
  w.Rectangle(7, 2, 1, 1, 5, 5, kBlue).Place(3, 7, 0, 0).Show_Frame();
  const Movie m = Read_Ok(w.Fws());
  ASSERT_EQ(m.frames.size(), 1u);
  EXPECT_EQ(m.shapes.count(7), 1u);
  ASSERT_EQ(m.frames[0].changes.size(), 1u);
  EXPECT_EQ(m.frames[0].changes[0].depth, 3);
}

TEST(MovieReader, ShapesOfEachVersionKeepStylesAndEdges) {
  // Shape versions 1 and 2 store colours without alpha, so the 99 given to the writer is lost and
  // reads back as 255. Versions 3 and 4 keep it.
  struct Case {
    int version;
    Color fill;
    Rgba expected_fill;
  } cases[] = {
      {1, {1, 2, 3, 99}, {1, 2, 3, 255}},
      {2, {4, 5, 6, 99}, {4, 5, 6, 255}},
      {3, {7, 8, 9, 99}, {7, 8, 9, 99}},
      {4, {10, 11, 12, 99}, {10, 11, 12, 99}},
  };
  for (const Case& c : cases) {
    Swf_Writer w(100, 100, 12);
    w.Rectangle(1, c.version, 10, 20, 30, 40, c.fill, Color{200, 100, 50, 128}, 60).Circle(2, c.version, 50, 50, 20, c.fill);
    const Movie m = Read_Ok(w.Fws());
    ASSERT_EQ(m.shapes.size(), 2u) << c.version;
    const Shape& rect = m.shapes.at(1);
    ASSERT_EQ(rect.fills.size(), 1u);
    EXPECT_EQ(rect.fills[0].color, c.expected_fill);
    ASSERT_EQ(rect.lines.size(), 1u);
    // Line widths are given to the writer in twips already, so 60 comes back unscaled and means 3
    // pixels.
    EXPECT_EQ(rect.lines[0].width, 60);
    EXPECT_EQ(rect.lines[0].color.a, c.version >= 3 ? 128 : 255);
    ASSERT_EQ(rect.paths.size(), 1u);
    // Style indexes count from one, as zero means no style; index 1 is the single entry at
    // fills[0].
    EXPECT_EQ(rect.paths[0].fill1, 1u);
    EXPECT_EQ(rect.paths[0].line, 1u);
    ASSERT_EQ(rect.paths[0].edges.size(), 4u);
    // The rectangle starts at (10, 20) pixels, so (200, 400) twips. After two edges it reaches the
    // opposite corner, (10 + 30, 20 + 40) pixels, which is (800, 1200).
    EXPECT_DOUBLE_EQ(rect.paths[0].edges[0].from.x, 200);
    EXPECT_DOUBLE_EQ(rect.paths[0].edges[0].from.y, 400);
    EXPECT_DOUBLE_EQ(rect.paths[0].edges[1].to.x, 800);
    EXPECT_DOUBLE_EQ(rect.paths[0].edges[1].to.y, 1200);
    EXPECT_EQ(rect.bounds.x_max, 800);
    const Shape& circle = m.shapes.at(2);
    ASSERT_EQ(circle.paths.size(), 1u);
    ASSERT_EQ(circle.paths[0].edges.size(), 8u);
    EXPECT_TRUE(circle.paths[0].edges[0].curved);
    // The start is the rightmost point, (50 + 20) * 20 = 1400. The tolerance of 2 twips allows for
    // rounding of the eight curves.
    EXPECT_NEAR(circle.paths[0].edges.back().to.x, 1400, 2);  // closes where it began
  }
}

TEST(MovieReader, TruncatedFileKeepsTheFramesBeforeTheCut) {
  std::vector<std::uint8_t> bytes = Two_Frame_Movie().Fws();
  bytes.resize(bytes.size() - 9);  // into the second frame's move
  const Movie m = Read_Ok(bytes);
  ASSERT_GE(m.frames.size(), 1u);
  EXPECT_EQ(m.frames[0].changes.size(), 1u);

  std::vector<std::uint8_t> packed = Two_Frame_Movie().Cws();
  // A zlib stream ends with a four-byte checksum, so losing six bytes also cuts into the
  // compressed data. Whatever was unpacked up to there must still count as a movie.
  packed.resize(packed.size() - 6);
  EXPECT_TRUE(Read_Movie(packed).movie.has_value());
}

TEST(MovieReader, ZeroFrameRatePlaysAtTwelve) {
  Swf_Writer w(50, 50, 0);
  EXPECT_DOUBLE_EQ(Read_Ok(w.Fws()).frame_rate, 12);
}

TEST(Timeline, PlacesMovesAndRemovesPerFrameAndLoops) {
  Swf_Writer w(200, 200, 12);
  w.Rectangle(1, 1, 0, 0, 10, 10, kRed).Rectangle(2, 1, 0, 0, 10, 10, kBlue);
  w.Place_Object(1, 1, 10, 20).Place(2, 2, 30, 40).Show_Frame();              // frame 0
  w.Move(2, 70, 80, 2).Show_Frame();                                          // frame 1
  w.Remove_Object(1, 1).Show_Frame();                                         // frame 2
  w.Remove(2).Place(5, 1, 1, 1).Show_Frame();                                 // frame 3
  Read_Result read = Read_Movie(w.Fws());
  ASSERT_TRUE(read.movie);
  Timeline t(std::make_shared<const Movie>(*read.movie));
  ASSERT_EQ(t.frame_count(), 4u);

  // The display list is walked in its own order, so comparing with a sorted vector also checks
  // that depths come in ascending order.
  auto depths = [&t] {
    std::vector<int> d;
    for (const auto& [depth, item] : t.display_list()) d.push_back(depth);
    return d;
  };
  EXPECT_EQ(depths(), (std::vector<int>{1, 2}));
  EXPECT_DOUBLE_EQ(t.display_list().at(1).matrix.tx, 200);
  EXPECT_EQ(t.display_list().at(2).character, 2);
  t.Advance();
  EXPECT_DOUBLE_EQ(t.display_list().at(2).matrix.tx, 1400);
  EXPECT_DOUBLE_EQ(t.display_list().at(2).matrix.a, 2);
  EXPECT_EQ(t.display_list().at(2).character, 2);  // a move keeps the character
  t.Advance();
  EXPECT_EQ(depths(), (std::vector<int>{2}));
  t.Advance();
  EXPECT_EQ(depths(), (std::vector<int>{5}));
  t.Advance();  // loops
  EXPECT_EQ(t.frame(), 0u);
  EXPECT_EQ(depths(), (std::vector<int>{1, 2}));
  // Back at 30 * 20, the place from frame 0: the move made in frame 1 must not survive the loop.
  EXPECT_DOUBLE_EQ(t.display_list().at(2).matrix.tx, 600);
  t.Go_To(2);
  EXPECT_EQ(depths(), (std::vector<int>{2}));
  // Going backwards has to bring back depth 1, which frame 2 removed, so the list cannot simply be
  // carried over from the later frame.
  t.Go_To(1);
  EXPECT_EQ(t.frame(), 1u);
  EXPECT_EQ(depths(), (std::vector<int>{1, 2}));
  // A frame past the end lands on the last one, index 3 of four.
  t.Go_To(99);
  EXPECT_EQ(t.frame(), 3u);
}

TEST(Timeline, ClipsPlayTheirOwnFramesInsideTheMovie) {
  Swf_Writer inner(10, 10, 12);  // a clip of three frames, its square moving
  inner.Place(1, 1, 0, 0).Show_Frame().Move(1, 10, 0).Tag(500, {9, 9}).Show_Frame().Move(1, 20, 0).Show_Frame();
  Swf_Writer outer(10, 10, 12);  // a clip holding the first one
  outer.Place(1, 2, 5, 0).Show_Frame();
  Swf_Writer w(200, 200, 12);
  // The clips refer to characters by id in the main movie: the inner one shows shape 1, the outer
  // one shows sprite 2.
  w.Rectangle(1, 1, 0, 0, 10, 10, kRed).Sprite(2, inner).Sprite(3, outer);
  w.Place(1, 3, 100, 0).Place_Mask(2, 1, 5).Show_Frame();  // one frame: the movie stands, its clips play
  Read_Result read = Read_Movie(w.Fws());
  ASSERT_TRUE(read.movie);
  ASSERT_EQ(read.movie->sprites.size(), 2u);
  EXPECT_EQ(read.movie->sprites.at(2).frames.size(), 3u);
  Timeline t(std::make_shared<const Movie>(*read.movie));
  EXPECT_TRUE(t.display_list().at(2).mask);
  // Follows depth 1 through both clips to the square and gives its x in pixels within the
  // innermost clip, so the offsets 100 and 5 of the outer levels do not appear. The negative
  // results tell which level had no clip.
  auto inner_x = [&t] {
    const Display_Item& clip = t.display_list().at(1);
    if (!clip.sprite) return -1.0;
    const Display_Item& nested = clip.sprite->list.at(1);
    return nested.sprite ? nested.sprite->list.at(1).matrix.tx / 20 : -2.0;
  };
  EXPECT_DOUBLE_EQ(inner_x(), 0);
  t.Advance();
  EXPECT_DOUBLE_EQ(inner_x(), 10);
  t.Advance();
  EXPECT_DOUBLE_EQ(inner_x(), 20);
  t.Advance();
  EXPECT_DOUBLE_EQ(inner_x(), 0);  // the clip loops
  EXPECT_EQ(t.frame(), 0u);
  // The outer and the inner clip; looping must not leave further copies behind.
  EXPECT_EQ(t.live_clips(), 2u);
}

TEST(Timeline, ClipsThatHoldThemselvesStopAtTheNestingLimit) {
  Swf_Writer self(10, 10, 12);
  // Every level doubles the number of clips: 1, 2, 4, 8 and so on, without end unless the timeline
  // stops it.
  self.Place(1, 5, 1, 1).Place(2, 5, 2, 2).Show_Frame().Show_Frame();  // two copies of itself
  Swf_Writer w(100, 100, 12);
  w.Sprite(5, self).Place(1, 5, 0, 0).Show_Frame().Show_Frame();
  Read_Result read = Read_Movie(w.Fws());
  ASSERT_TRUE(read.movie);
  Timeline t(std::make_shared<const Movie>(*read.movie));
  EXPECT_LE(t.live_clips(), Timeline::kMaxClips);
  // Three full levels make only 7 clips, so more than 8 shows that nesting goes deeper than that
  // before it is cut off.
  EXPECT_GT(t.live_clips(), 8u);
  // Five steps over two frames loop the movie twice, so the limit is also checked after clips have
  // been through a restart.
  for (int i = 0; i < 5; ++i) t.Advance();
  EXPECT_LE(t.live_clips(), Timeline::kMaxClips);
}

}  // namespace
}  // namespace tivolda::swf
