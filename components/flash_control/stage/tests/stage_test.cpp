// The layered stage the hosts drive: layers above layer 0, a load into
// layer 0 replacing all, the host's background, a stopped stage, a still
// movie not changing, the frame clock, and the loading movie we ship.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "stage_test_support.hpp"

namespace tivolda::flash {
namespace {

using stage_testing::Color;
using stage_testing::Load;
using stage_testing::Picture;
using stage_testing::Rgb;
using stage_testing::Swf_Writer;

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

TEST(Stage, HigherLayersDrawAboveAndLayerZeroReplacesAll) {
  Swf_Writer bottom(100, 100, 30);
  bottom.Background({0, 0, 0}).Rectangle(1, 1, 0, 0, 100, 100, Color{255, 0, 0}).Place(1, 1, 0, 0).Show_Frame();
  Swf_Writer top(100, 100, 5);
  top.Background({0, 255, 0}).Rectangle(1, 1, 0, 0, 50, 50, Color{0, 0, 255}).Place(1, 1, 0, 0).Show_Frame();
  const auto b = bottom.Fws(), t = top.Fws();
  Stage stage;
  Load(stage, b, 0);
  Load(stage, t, 3);
  Surface s = Picture(stage, 100, 100);
  EXPECT_EQ(Rgb(s, 10, 10), kBlue);
  EXPECT_EQ(Rgb(s, 80, 80), kRed);  // the top layer's background is not drawn
  EXPECT_DOUBLE_EQ(stage.frame_rate(), 30);

  std::string error;
  const std::vector<std::uint8_t> junk = {'n', 'o', 'p', 'e', 0, 0, 0, 0, 0};
  EXPECT_FALSE(stage.Load(3, junk.data(), junk.size(), error));
  EXPECT_FALSE(error.empty());
  s = Picture(stage, 100, 100);
  EXPECT_EQ(Rgb(s, 10, 10), kRed);  // the failed layer shows nothing

  Load(stage, t, 3);
  Load(stage, t, 0);
  s = Picture(stage, 100, 100);
  EXPECT_EQ(Rgb(s, 80, 80), kGreen);
  EXPECT_DOUBLE_EQ(stage.frame_rate(), 5);

  stage.set_background(Rgba{1, 2, 3, 255});  // the host's colour over the movie's
  s = Picture(stage, 100, 100);
  EXPECT_EQ(Rgb(s, 80, 80), 0x010203u);
  EXPECT_EQ(Rgb(s, 10, 10), kBlue);
  stage.set_background(std::nullopt);

  EXPECT_FALSE(stage.Load(0, junk.data(), junk.size(), error));
  EXPECT_TRUE(stage.empty());
  s = Picture(stage, 10, 10);
  EXPECT_EQ(Rgb(s, 5, 5), 0xFFFFFFu);
}

TEST(Stage, AStoppedStageHoldsItsFrameAndAStillOneDoesNotChange) {
  Swf_Writer w(10, 10, 12);
  w.Show_Frame().Show_Frame().Show_Frame();
  Stage stage;
  Load(stage, w.Fws());
  stage.Advance();
  EXPECT_EQ(stage.bottom()->root().frame, 1u);
  stage.set_playing(false);
  stage.Advance();
  EXPECT_EQ(stage.bottom()->root().frame, 1u);

  Swf_Writer still(10, 10, 12);
  still.Rectangle(1, 1, 0, 0, 5, 5, Color{}).Place(1, 1, 0, 0).Show_Frame();
  Stage s;
  Load(s, still.Fws());
  const std::uint64_t g = s.generation();
  for (int i = 0; i < 10; ++i) s.Advance();
  EXPECT_EQ(s.generation(), g);
}

TEST(FrameClock, HoldsTheRateAndDropsALongBacklog) {
  Frame_Clock clock;
  clock.Start(1000, 20);  // every 50 ms
  EXPECT_EQ(clock.Take_Due(1049), 0);
  EXPECT_EQ(clock.Take_Due(1050), 1);
  EXPECT_EQ(clock.Take_Due(1120), 1);
  EXPECT_EQ(clock.Take_Due(1150), 1);
  EXPECT_EQ(clock.Take_Due(1301), 3);  // 200, 250, 300
  EXPECT_EQ(clock.Take_Due(5000), 4);  // far behind: at most four, then from now on
  EXPECT_DOUBLE_EQ(clock.next_due_ms(), 5050);
}

// The loading movie a first start ships plays: frames, and more than its
// background on the stage.
TEST(Stage, DrawsTheShippedLoadingMovie) {
  std::ifstream in(TIVOLDA_LOADING_MOVIE, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  Stage stage;
  Load(stage, bytes);
  EXPECT_GT(stage.bottom()->root().frame_count(), 1u);
  const Surface s = Picture(stage, 275, 200);
  const std::uint32_t background = s.at(0, 0);
  std::size_t drawn = 0;
  for (std::uint32_t p : s.pixels()) drawn += p != background;
  EXPECT_GT(drawn, s.pixels().size() / 50);
}

}  // namespace
}  // namespace tivolda::flash
