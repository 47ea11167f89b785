/*
 * Draws small generated movies and compares single pixels with the colours worked out by hand.
 * Most tests take the same path: Swf_Writer produces the bytes, Stage_Of loads them as layer 0,
 * and Draw paints the current frame on a fresh Canvas of the wanted size. The others call
 * Rasterizer directly, exercise the layers and playback of Stage, step Frame_Clock with made-up
 * times, or draw a real movie from disk. Drawing does not advance the movie here, so one stage can
 * be drawn at several sizes and still show the same frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "stage.hpp"
#include "swf_writer.hpp"

namespace tivolda::swf {
namespace {

using testing::Color;
using testing::Swf_Writer;

// Canvas pixels are 0xAARRGGBB, while the writer takes red, green and blue separately; kBackground
// matches the Background({0x10, 0x20, 0x30}) call below.
constexpr std::uint32_t kBackground = 0xFF102030u, kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u;

// A failed load is reported but not fatal, so the test goes on with whatever stage is left.
Stage Stage_Of(std::vector<std::uint8_t> bytes) {
  Stage stage;
  std::string error;
  EXPECT_TRUE(stage.Load(0, bytes.data(), bytes.size(), error)) << error;
  return stage;
}

Canvas Draw(Stage& stage, int w, int h) {
  Canvas canvas(w, h);
  // White is the colour for a stage with no movie, as the last check of the layer test shows;
  // otherwise the movie's or the host's background takes its place.
  stage.Draw(canvas, 0xFFFFFFFFu);
  return canvas;
}

TEST(Renderer, BackgroundAndRectangleScaledWithAspectKept) {
  Swf_Writer w(100, 50, 12);
  w.Background({0x10, 0x20, 0x30}).Rectangle(1, 1, 10, 10, 20, 20, Color{255, 0, 0}).Place(1, 1, 0, 0).Show_Frame();
  Stage stage = Stage_Of(w.Fws());
  struct Case {
    int width, height;
    int inside_x, inside_y, outside_x, outside_y;
  } cases[] = {
      {100, 50, 20, 20, 35, 20},   // as authored: the square covers 10..30
      {200, 100, 40, 40, 70, 40},  // twice the size
      {200, 200, 40, 90, 40, 40},  // taller: the stage is centred, 50 pixels down
      {400, 100, 140, 40, 40, 40}, // wider: 100 pixels in
  };
  // The smaller of the two ratios sets the scale. At 200x200 it is min(200/100, 200/50) = 2, so
  // the picture is 100 high with bars of 50, and the square covers x 20..60 and y 70..110. At
  // 400x100 the scale is again 2, and the square covers x 120..160 and y 20..60.
  for (const Case& c : cases) {
    const Canvas canvas = Draw(stage, c.width, c.height);
    EXPECT_EQ(canvas.at(c.inside_x, c.inside_y), kRed) << c.width << "x" << c.height;
    EXPECT_EQ(canvas.at(c.outside_x, c.outside_y), kBackground) << c.width << "x" << c.height;
    EXPECT_EQ(canvas.at(0, 0), kBackground);  // the bars take the background colour
  }
}

TEST(Renderer, EdgesAreSharpAtPixelBordersAndSoftBetween) {
  Swf_Writer w(40, 40, 12);
  w.Background({0, 0, 0}).Rectangle(1, 1, 10, 10, 10, 10, Color{255, 255, 255}).Place(1, 1, 0, 0).Show_Frame();
  Stage stage = Stage_Of(w.Fws());
  Canvas canvas = Draw(stage, 40, 40);
  // The square covers 10..20, so pixels 10 and 19 are its first and last. Their outer neighbours 9
  // and 20 must stay pure black, with no soft fringe where the edge falls on a pixel border.
  EXPECT_EQ(canvas.at(10, 10), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.at(19, 19), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.at(9, 15), 0xFF000000u);
  EXPECT_EQ(canvas.at(20, 15), 0xFF000000u);
  canvas = Draw(stage, 60, 60);  // square now 15..30: half-covered pixels none, 1.5x scale
  const std::uint32_t edge = canvas.at(15, 20) & 0xFF;
  EXPECT_EQ(edge, 0xFFu);
  canvas = Draw(stage, 50, 50);  // 12.5 .. 25: pixel 12 half covered
  const std::uint32_t half = canvas.at(12, 18) & 0xFF;
  // White at half coverage over black gives about 128. The wide range leaves the rasterizer free
  // in how finely it samples coverage.
  EXPECT_GT(half, 90u);
  EXPECT_LT(half, 165u);
}

TEST(Renderer, LinesDrawOverTheirFill) {
  Swf_Writer w(100, 100, 12);
  w.Background({0, 0, 0})
      .Rectangle(1, 2, 20, 20, 60, 60, Color{255, 0, 0}, Color{0, 255, 0}, 80)  // 4 pixels wide
      .Place(1, 1, 0, 0)
      .Show_Frame();
  Stage stage = Stage_Of(w.Fws());
  const Canvas canvas = Draw(stage, 100, 100);
  // The line is centred on the edge at 20, and 80 twips are 4 pixels, so it covers 18..22 and
  // hides the fill in its inner half.
  EXPECT_EQ(canvas.at(50, 20), kGreen);  // on the top edge
  EXPECT_EQ(canvas.at(20, 50), kGreen);  // on the left edge
  EXPECT_EQ(canvas.at(21, 21), kGreen);  // inside the line's half width
  EXPECT_EQ(canvas.at(50, 50), kRed);
  EXPECT_EQ(canvas.at(50, 10), 0xFF000000u);
}

TEST(Renderer, CurvedEdgesMakeACircle) {
  Swf_Writer w(100, 100, 12);
  w.Background({255, 255, 255}).Circle(1, 1, 50, 50, 30, Color{0, 0, 255}).Place(1, 1, 0, 0).Show_Frame();
  Stage stage = Stage_Of(w.Fws());
  const Canvas canvas = Draw(stage, 100, 100);
  EXPECT_EQ(canvas.at(50, 50), kBlue);
  EXPECT_EQ(canvas.at(50, 22), kBlue);  // near the top of the circle
  EXPECT_EQ(canvas.at(68, 68), kBlue);  // 26 px from the centre along the diagonal: inside
  // This point and the next lie within the circle's bounding square, 20..80, so filling the bounds
  // instead of the curves would turn them blue.
  EXPECT_EQ(canvas.at(74, 74), 0xFFFFFFFFu);  // 34 px: outside
  EXPECT_EQ(canvas.at(24, 24), 0xFFFFFFFFu);  // inside the bounds' corner, outside the circle
}

TEST(Renderer, TranslucentFillsBlendAndLaterDepthsDrawOnTop) {
  Swf_Writer w(100, 100, 12);
  // Depth 2 is placed before depth 1, so the result depends on drawing by depth and not by the
  // order of placing. The translucent square needs shape version 3, as earlier versions drop the
  // alpha.
  w.Background({0, 0, 0})
      .Rectangle(1, 3, 0, 0, 50, 50, Color{255, 255, 255, 128})
      .Rectangle(2, 1, 0, 0, 20, 20, Color{255, 0, 0})
      .Place(2, 1, 0, 0)
      .Place(1, 2, 0, 0)  // lower depth under the translucent square
      .Show_Frame();
  Stage stage = Stage_Of(w.Fws());
  const Canvas canvas = Draw(stage, 100, 100);
  // White at alpha 128 over black gives 255 * 128 / 255 = 128, or 0x80, in each channel. Over red,
  // the red channel stays at 255 and the other two rise to 0x80.
  EXPECT_EQ(canvas.at(30, 30), 0xFF808080u);
  EXPECT_EQ(canvas.at(10, 10), 0xFFFF8080u);
}

TEST(Renderer, ClipsDrawWhereTheyArePlacedAndMasksAreNotDrawn) {
  Swf_Writer clip(10, 10, 12);
  clip.Place(1, 1, 10, 0).Show_Frame();
  Swf_Writer w(100, 100, 12);
  w.Background({0, 0, 0})
      .Rectangle(1, 1, 0, 0, 10, 10, Color{255, 0, 0})
      .Rectangle(2, 1, 0, 0, 100, 100, Color{0, 0, 255})
      .Sprite(3, clip)
      .Place(1, 3, 50, 20)
      .Place_Mask(2, 2, 9)
      .Show_Frame();
  Stage stage = Stage_Of(w.Fws());
  const Canvas canvas = Draw(stage, 100, 100);
  EXPECT_EQ(canvas.at(65, 25), kRed);            // 50 + 10 .. 70, 20 .. 30
  // This pixel lies between the clip's origin at 50 and its square at 60, so it also shows that
  // the offset inside the clip is added.
  EXPECT_EQ(canvas.at(55, 25), 0xFF000000u);     // the mask covers all, unseen
}

// The budget limits drawing work. The square needs about 80 * 80 = 6400 pixels, so with 1000 it is
// left out whole, not drawn in part, and with a million it is drawn and its cost deducted.
TEST(Rasterizer, FillsWithinItsBudgetAndLeavesOutWhatWouldExceedIt) {
  const std::vector<Segment> square = {{{10, 10}, {90, 10}}, {{90, 10}, {90, 90}}, {{90, 90}, {10, 90}},
                                       {{10, 90}, {10, 10}}};
  const Clip clip{0, 0, 100, 100};
  Rasterizer r;
  Canvas canvas(100, 100);
  canvas.Clear(0xFF000000u);
  r.Set_Budget(1000);  // less than one fill of 80 rows by 80 columns
  r.Fill(canvas, clip, square, Rgba{255, 0, 0, 255});
  EXPECT_EQ(canvas.at(50, 50), 0xFF000000u);
  r.Set_Budget(1e6);
  r.Fill(canvas, clip, square, Rgba{255, 0, 0, 255});
  EXPECT_EQ(canvas.at(50, 50), kRed);
  EXPECT_LT(r.budget(), 1e6);
  // Points far outside any canvas, or not numbers, draw nothing and harm nothing.
  const double huge = 1e300, nan = std::nan("");
  // 1e300 is far beyond the range of an int, and every ordered comparison with NaN is false, so
  // neither can be turned into a pixel index directly.
  r.Fill(canvas, clip, {{{-huge, -huge}, {huge, huge}}, {{huge, huge}, {-huge, huge}}, {{nan, 0}, {0, nan}}},
         Rgba{0, 0, 255, 255});
}

TEST(Stage, HigherLayersDrawAboveAndLayerZeroReplacesAll) {
  Swf_Writer bottom(100, 100, 30);
  bottom.Background({0, 0, 0}).Rectangle(1, 1, 0, 0, 100, 100, Color{255, 0, 0}).Place(1, 1, 0, 0).Show_Frame();
  Swf_Writer top(100, 100, 5);
  top.Background({0, 255, 0}).Rectangle(1, 1, 0, 0, 50, 50, Color{0, 0, 255}).Place(1, 1, 0, 0).Show_Frame();
  const auto b = bottom.Fws(), t = top.Fws();
  Stage stage;
  std::string error;
  ASSERT_TRUE(stage.Load(0, b.data(), b.size(), error));
  ASSERT_TRUE(stage.Load(3, t.data(), t.size(), error));
  Canvas canvas = Draw(stage, 100, 100);
  EXPECT_EQ(canvas.at(10, 10), kBlue);
  EXPECT_EQ(canvas.at(80, 80), kRed);  // the top layer's background is not drawn
  // The rate comes from layer 0, not from the layer loaded last, whose rate is 5.
  EXPECT_DOUBLE_EQ(stage.frame_rate(), 30);

  const std::vector<std::uint8_t> junk = {'n', 'o', 'p', 'e', 0, 0, 0, 0, 0};
  EXPECT_FALSE(stage.Load(3, junk.data(), junk.size(), error));
  canvas = Draw(stage, 100, 100);
  // A failed load also clears what the layer held before: blue was here, and now the red of layer
  // 0 shows through.
  EXPECT_EQ(canvas.at(10, 10), kRed);  // the failed layer shows nothing

  ASSERT_TRUE(stage.Load(3, t.data(), t.size(), error));
  ASSERT_TRUE(stage.Load(0, t.data(), t.size(), error));
  canvas = Draw(stage, 100, 100);
  // The same movie drew no background as layer 3; as layer 0 it does, and its rate now counts as
  // well.
  EXPECT_EQ(canvas.at(80, 80), kGreen);
  EXPECT_DOUBLE_EQ(stage.frame_rate(), 5);

  stage.set_background(Rgba{1, 2, 3, 255});  // the host's colour over the movie's
  canvas = Draw(stage, 100, 100);
  EXPECT_EQ(canvas.at(80, 80), 0xFF010203u);
  EXPECT_EQ(canvas.at(10, 10), kBlue);
  // Without this the host's colour would remain set for the empty stage drawn below.
  stage.set_background(std::nullopt);

  EXPECT_FALSE(stage.Load(0, junk.data(), junk.size(), error));
  // Failing on layer 0 empties the whole stage, including layer 3.
  EXPECT_TRUE(stage.empty());
  canvas = Draw(stage, 10, 10);
  EXPECT_EQ(canvas.at(5, 5), 0xFFFFFFFFu);
}

TEST(Stage, StoppedStageHoldsItsFrame) {
  Swf_Writer w(10, 10, 12);
  w.Show_Frame().Show_Frame().Show_Frame();
  Stage stage = Stage_Of(w.Fws());
  stage.Advance();
  // Loading alone shows frame 0 and leaves the stage playing, so a single step reaches frame 1.
  EXPECT_EQ(stage.bottom()->frame(), 1u);
  stage.set_playing(false);
  stage.Advance();
  EXPECT_EQ(stage.bottom()->frame(), 1u);
}

TEST(FrameClock, HoldsTheRateAndDropsALongBacklog) {
  Frame_Clock clock;
  clock.Start(1000, 20);  // every 50 ms
  EXPECT_EQ(clock.Take_Due(1049), 0);
  EXPECT_EQ(clock.Take_Due(1050), 1);
  // Only the frame due at 1100 is taken. The next stays due at 1150, not 50 ms after this late
  // call, so lateness does not add up.
  EXPECT_EQ(clock.Take_Due(1120), 1);
  EXPECT_EQ(clock.Take_Due(1150), 1);
  EXPECT_EQ(clock.Take_Due(1301), 3);  // 200, 250, 300
  // By now 74 frames are due, from 1350 to 5000. Four are handed out, the rest are dropped, and
  // the schedule restarts at 5000 + 50.
  EXPECT_EQ(clock.Take_Due(5000), 4);  // far behind: at most four, then from now on
  EXPECT_DOUBLE_EQ(clock.next_due_ms(), 5050);
}

}  // namespace
}  // namespace tivolda::swf

namespace tivolda::swf {
namespace {

// The loading movie a first start ships plays in our control: frames, and
// more than its background on the stage.
TEST(Renderer, DrawsTheShippedLoadingMovie) {
  std::ifstream in(TIVOLDA_LOADING_MOVIE, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration. The stream buffer
  // iterators copy the raw bytes without skipping whitespace.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened also ends up here, as an empty vector.
  ASSERT_FALSE(bytes.empty());
  const Read_Result read = Read_Movie(bytes);
  ASSERT_TRUE(read.movie.has_value()) << read.error;
  EXPECT_GT(read.movie->frames.size(), 1u);
  Stage stage = Stage_Of(bytes);
  Canvas canvas = Draw(stage, 275, 200);
  // The corner pixel stands for the background; every pixel that differs from it counts as drawn.
  const std::uint32_t background = canvas.at(0, 0);
  std::size_t drawn = 0;
  for (std::uint32_t p : canvas.pixels()) drawn += p != background;
  // One pixel in fifty, here more than 275 * 200 / 50 = 1100, must differ in the first frame.
  EXPECT_GT(drawn, canvas.pixels().size() / 50);
}

}  // namespace
}  // namespace tivolda::swf
