// The old stage's display list per frame (the reader's tests are in read/tests).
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
  EXPECT_DOUBLE_EQ(t.display_list().at(2).matrix.tx, 600);
  t.Go_To(2);
  EXPECT_EQ(depths(), (std::vector<int>{2}));
  t.Go_To(1);
  EXPECT_EQ(t.frame(), 1u);
  EXPECT_EQ(depths(), (std::vector<int>{1, 2}));
  t.Go_To(99);
  EXPECT_EQ(t.frame(), 3u);
}

TEST(Timeline, ClipsPlayTheirOwnFramesInsideTheMovie) {
  Swf_Writer inner(10, 10, 12);  // a clip of three frames, its square moving
  inner.Place(1, 1, 0, 0).Show_Frame().Move(1, 10, 0).Tag(500, {9, 9}).Show_Frame().Move(1, 20, 0).Show_Frame();
  Swf_Writer outer(10, 10, 12);  // a clip holding the first one
  outer.Place(1, 2, 5, 0).Show_Frame();
  Swf_Writer w(200, 200, 12);
  w.Rectangle(1, 1, 0, 0, 10, 10, kRed).Sprite(2, inner).Sprite(3, outer);
  w.Place(1, 3, 100, 0).Place_Mask(2, 1, 5).Show_Frame();  // one frame: the movie stands, its clips play
  Read_Result read = Read_Movie(w.Fws());
  ASSERT_TRUE(read.movie);
  ASSERT_EQ(read.movie->sprites.size(), 2u);
  EXPECT_EQ(read.movie->sprites.at(2).frames.size(), 3u);
  Timeline t(std::make_shared<const Movie>(*read.movie));
  EXPECT_TRUE(t.display_list().at(2).mask);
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
  EXPECT_EQ(t.live_clips(), 2u);
}

TEST(Timeline, ClipsThatHoldThemselvesStopAtTheNestingLimit) {
  Swf_Writer self(10, 10, 12);
  self.Place(1, 5, 1, 1).Place(2, 5, 2, 2).Show_Frame().Show_Frame();  // two copies of itself
  Swf_Writer w(100, 100, 12);
  w.Sprite(5, self).Place(1, 5, 0, 0).Show_Frame().Show_Frame();
  Read_Result read = Read_Movie(w.Fws());
  ASSERT_TRUE(read.movie);
  Timeline t(std::make_shared<const Movie>(*read.movie));
  EXPECT_LE(t.live_clips(), Timeline::kMaxClips);
  EXPECT_GT(t.live_clips(), 8u);
  for (int i = 0; i < 5; ++i) t.Advance();
  EXPECT_LE(t.live_clips(), Timeline::kMaxClips);
}

}  // namespace
}  // namespace tivolda::swf
