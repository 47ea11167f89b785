// The reader as a whole: headers, refusals, the walk over tags, frames,
// labels, clips and the movie-wide settings tags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read_test_support.hpp"

namespace tivolda::flash {
namespace {

using read_testing::Color;
using read_testing::Read_Ok;
using read_testing::Swf_Writer;
using read_testing::Tags_Of;

const Color kRed{255, 0, 0}, kBlue{0, 0, 255};

Swf_Writer Two_Frame_Movie() {
  Swf_Writer w(320, 240, 24);
  w.Background({10, 20, 30}).Rectangle(1, 1, 0, 0, 10, 10, kRed).Place(1, 1, 5, 6).Show_Frame();
  w.Move(1, 50, 60).Show_Frame();
  return w;
}

TEST(MovieReader, HeaderOfPlainAndCompressedMovies) {
  for (bool compressed : {false, true}) {
    Swf_Writer w = Two_Frame_Movie();
    const auto m = Read_Ok(compressed ? w.Cws() : w.Fws());
    EXPECT_EQ(m->compressed, compressed);
    EXPECT_EQ(m->version, 8);
    EXPECT_EQ(m->file_length, w.Fws().size());
    EXPECT_EQ(m->stage_width_px(), 320);
    EXPECT_EQ(m->stage_height_px(), 240);
    EXPECT_DOUBLE_EQ(m->frame_rate, 24);
    EXPECT_EQ(m->declared_frames, 2);
    EXPECT_EQ(m->main.frames.size(), 2u);
    EXPECT_EQ(m->background, (Rgba{10, 20, 30, 255}));
    EXPECT_NE(m->Find<Shape>(1), nullptr);
    // The bytes held are the file as it reads uncompressed.
    EXPECT_EQ(m->bytes->size(), w.Fws().size());
  }
}

TEST(MovieReader, RefusesWhatIsNoMovie) {
  std::vector<std::uint8_t> cws_garbage = {'C', 'W', 'S', 8, 100, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<std::uint8_t> lzma = Two_Frame_Movie().Fws();
  lzma[0] = 'Z';
  std::vector<std::uint8_t> other = lzma;
  other[0] = 'Q';
  Swf_Writer no_stage(0, 0, 12);
  const std::vector<std::uint8_t> header_only = {'F', 'W', 'S', 8, 8, 0, 0, 0};
  const std::string gif("GIF89a\x01\x00\x01\x00", 10);
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* says;
  } cases[] = {
      {{}, "too short"},
      {{'F', 'W', 'S'}, "too short"},
      {header_only, "cut short"},
      {{gif.begin(), gif.end()}, "not a Flash movie"},
      {cws_garbage, "damaged"},
      {lzma, "LZMA"},
      {other, "not a Flash movie"},
      {no_stage.Fws(), "no stage"},
  };
  for (const Case& c : cases) {
    const Read_Result read = Read_Movie(c.bytes);
    EXPECT_EQ(read.movie, nullptr) << c.says;
    EXPECT_NE(read.error.find(c.says), std::string::npos) << c.says << ": " << read.error;
  }
}

TEST(MovieReader, SkipsUnknownTagsAndVideoByTheirLength) {
  Swf_Writer w(100, 100, 12);
  // Unknown tags in short and long form, one holding what looks like tags;
  // a video stream and a frame of it; metadata; a protect tag.
  w.Tag(777, {1, 2, 3}).Tag(56 + 1000, std::vector<std::uint8_t>(100, 0x40), true).Tag(12 + 1000, {0x40, 0, 0, 0});
  w.Tag(60, std::vector<std::uint8_t>(10, 0x01)).Tag(61, std::vector<std::uint8_t>(80, 0x3F), true);
  w.Tag(77, {'<', 'x', '/', '>', 0}).Tag(24, {});
  w.Rectangle(7, 2, 1, 1, 5, 5, kBlue).Place(3, 7, 0, 0).Show_Frame();
  const auto m = Read_Ok(w.Fws());
  ASSERT_EQ(m->main.frames.size(), 1u);
  EXPECT_EQ(m->characters.size(), 1u);
  const auto places = Tags_Of<Place_Object>(m->main.frames[0]);
  ASSERT_EQ(places.size(), 1u);
  EXPECT_EQ(places[0].depth, 3);
  EXPECT_EQ(m->main.frames[0].tags.size(), 1u);
}

TEST(MovieReader, TruncatedFileKeepsTheFramesBeforeTheCut) {
  std::vector<std::uint8_t> bytes = Two_Frame_Movie().Fws();
  bytes.resize(bytes.size() - 9);  // into the second frame's move
  const auto m = Read_Ok(bytes);
  ASSERT_GE(m->main.frames.size(), 1u);
  EXPECT_EQ(Tags_Of<Place_Object>(m->main.frames[0]).size(), 1u);

  std::vector<std::uint8_t> packed = Two_Frame_Movie().Cws();
  packed.resize(packed.size() - 6);
  EXPECT_NE(Read_Movie(packed).movie, nullptr);
}

TEST(MovieReader, RatesAreKeptWithinWhatThePlayerPlays) {
  struct Case {
    double written, read;
  } cases[] = {{0, 12}, {0.5, 0.5}, {24, 24}, {29.97, 29.97}, {200, 120}};
  for (const Case& c : cases) {
    Swf_Writer w(50, 50, c.written);
    EXPECT_NEAR(Read_Ok(w.Fws())->frame_rate, c.read, 0.01) << c.written;
  }
}

TEST(MovieReader, FramesLabelsAndTheTagsAfterTheLastFrame) {
  Swf_Writer w(50, 50, 12);
  w.Label("start").Show_Frame().Show_Frame().Label("end").Label("fin").Show_Frame().Place(1, 1, 0, 0);
  const auto m = Read_Ok(w.Fws());
  ASSERT_EQ(m->main.frames.size(), 4u);  // the trailing placement makes one more frame
  EXPECT_EQ(m->main.frames[0].labels, (std::vector<std::string>{"start"}));
  EXPECT_TRUE(m->main.frames[1].labels.empty());
  EXPECT_EQ(m->main.frames[2].labels, (std::vector<std::string>{"end", "fin"}));
  EXPECT_EQ(m->main.frames[3].tags.size(), 1u);

  Swf_Writer empty(50, 50, 12);
  EXPECT_EQ(Read_Ok(empty.Fws())->main.frames.size(), 1u);  // a timeline has at least one frame
}

TEST(MovieReader, ClipsHoldTheirOwnFramesAndOnlyTimelineTags) {
  Swf_Writer inner(10, 10, 12);
  inner.Place(1, 1, 0, 0).Label("a").Show_Frame().Move(1, 10, 0).Tag(500, {9, 9}).Show_Frame();
  inner.Rectangle(9, 1, 0, 0, 5, 5, kRed);  // a definition inside a clip is not the clip's to make
  inner.Move(1, 20, 0).Show_Frame();
  Swf_Writer w(200, 200, 12);
  w.Rectangle(1, 1, 0, 0, 10, 10, kRed).Sprite(2, inner).Place(1, 2, 0, 0).Show_Frame();
  const auto m = Read_Ok(w.Fws());
  const Sprite* clip = m->Find<Sprite>(2);
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->frames.size(), 3u);
  EXPECT_EQ(clip->frames[0].labels, (std::vector<std::string>{"a"}));
  EXPECT_EQ(Tags_Of<Place_Object>(clip->frames[1])[0].matrix->tx, 200);
  EXPECT_EQ(m->Find<Shape>(9), nullptr);
  EXPECT_EQ(m->characters.size(), 2u);
}

TEST(MovieReader, TheFirstDefinitionOfAnIdStands) {
  Swf_Writer w(50, 50, 12);
  w.Rectangle(1, 1, 0, 0, 10, 10, kRed).Circle(1, 1, 5, 5, 5, kBlue);
  Swf_Writer clip(10, 10, 12);
  clip.Show_Frame();
  w.Sprite(1, clip).Show_Frame();
  const auto m = Read_Ok(w.Fws());
  ASSERT_NE(m->Find<Shape>(1), nullptr);
  EXPECT_EQ(m->Find<Shape>(1)->paths[0].edges.size(), 4u);
  EXPECT_EQ(m->Find<Sprite>(1), nullptr);
}

TEST(MovieReader, MovieWideSettings) {
  Swf_Writer w(50, 50, 12);
  w.Tag(69, {0x19, 0, 0, 0});       // FileAttributes
  w.Tag(65, {0x00, 0x01, 30, 0});   // ScriptLimits: 256 deep, 30 s
  // ExportAssets: two names.
  w.Tag(56, {2, 0, 5, 0, 'b', 'a', 'l', 'l', 0, 6, 0, 0xE7, 0x90, 0x83, 0});
  w.Tag(8, {0xFF, 0xD8, 0xFF, 0xD9});  // JPEGTables
  w.Background({1, 2, 3}).Show_Frame().Background({4, 5, 6}).Show_Frame();
  const auto m = Read_Ok(w.Fws());
  EXPECT_EQ(m->file_attributes, 0x19u);
  EXPECT_EQ(m->max_recursion, 256);
  EXPECT_EQ(m->script_timeout_s, 30);
  EXPECT_EQ(m->exports.at("ball"), 5);
  EXPECT_EQ(m->exports.at("\xE7\x90\x83"), 6);
  EXPECT_EQ(m->jpeg_tables.size, 4u);
  EXPECT_EQ(m->background, (Rgba{1, 2, 3, 255}));  // the first colour is the stage's
  const auto later = Tags_Of<Set_Background>(m->main.frames[1]);
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].color, (Rgba{4, 5, 6, 255}));
}

}  // namespace
}  // namespace tivolda::flash
