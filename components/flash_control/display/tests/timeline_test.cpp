// Timelines carried out as they play: placements, moves, replacements and
// removals by Adobe's rules, clips on their own play heads, loops and jumps
// that rebuild, events, scripts' calls and the bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_test_support.hpp"

namespace tivolda::flash {
namespace {

using display_testing::At;
using display_testing::Characters;
using display_testing::Clip_At;
using display_testing::Color;
using display_testing::Depths;
using display_testing::Movie_Of;
using display_testing::Recorder;
using display_testing::Swf_Writer;
using namespace swf::testing;

const Color kRed{255, 0, 0}, kBlue{0, 0, 255};

TEST(Timeline, PlacesMovesAndRemovesPerFrameAndLoops) {
  Swf_Writer w(200, 200, 12);
  w.Rectangle(1, 1, 0, 0, 10, 10, kRed).Rectangle(2, 1, 0, 0, 10, 10, kBlue);
  w.Place_Object(1, 1, 10, 20).Place(2, 2, 30, 40).Show_Frame();  // frame 0
  w.Move(2, 70, 80, 2).Show_Frame();                              // frame 1
  w.Remove_Object(1, 1).Show_Frame();                             // frame 2
  w.Remove(2).Place(5, 1, 1, 1).Show_Frame();                     // frame 3
  Display_Tree t(Movie_Of(w.Fws()));
  Movie_Clip& root = t.root();
  ASSERT_EQ(root.frame_count(), 4u);
  EXPECT_EQ(Depths(root), (std::vector<int>{1, 2}));
  EXPECT_DOUBLE_EQ(At(root, 1).matrix.tx, 200);
  EXPECT_EQ(At(root, 2).character_id, 2);
  t.Advance();
  EXPECT_DOUBLE_EQ(At(root, 2).matrix.tx, 1400);
  EXPECT_DOUBLE_EQ(At(root, 2).matrix.a, 2);
  EXPECT_EQ(At(root, 2).character_id, 2);  // a move keeps the character
  t.Advance();
  EXPECT_EQ(Depths(root), (std::vector<int>{2}));
  t.Advance();
  EXPECT_EQ(Depths(root), (std::vector<int>{5}));
  t.Advance();  // loops
  EXPECT_EQ(root.frame, 0u);
  EXPECT_EQ(Depths(root), (std::vector<int>{1, 2}));
  EXPECT_DOUBLE_EQ(At(root, 2).matrix.tx, 600);
  t.Go_To(root, 2, true);
  EXPECT_EQ(Depths(root), (std::vector<int>{2}));
  t.Go_To(root, 1, true);
  EXPECT_EQ(root.frame, 1u);
  EXPECT_EQ(Depths(root), (std::vector<int>{1, 2}));
  EXPECT_DOUBLE_EQ(At(root, 2).matrix.tx, 1400);
  t.Go_To(root, 99, false);
  EXPECT_EQ(root.frame, 3u);
  EXPECT_FALSE(root.playing);
  t.Advance();
  EXPECT_EQ(root.frame, 3u);  // stopped
  EXPECT_EQ(t.live_instances(), 2u);
}

TEST(Timeline, TheFirstPlacementAtADepthStands) {
  Swf_Writer w(100, 100, 12);
  w.Rectangle(1, 1, 0, 0, 10, 10, kRed).Rectangle(2, 1, 0, 0, 10, 10, kBlue);
  w.Place(3, 1, 5, 5).Place(3, 2, 50, 50).Show_Frame().Place(3, 2, 60, 60).Show_Frame();
  Display_Tree t(Movie_Of(w.Fws()));
  EXPECT_EQ(Characters(t.root()), (std::vector<int>{1}));
  EXPECT_DOUBLE_EQ(At(t.root(), 3).matrix.tx, 100);
  t.Advance();
  EXPECT_EQ(Characters(t.root()), (std::vector<int>{1}));
  EXPECT_DOUBLE_EQ(At(t.root(), 3).matrix.tx, 100);
  EXPECT_EQ(t.live_instances(), 2u);
}

TEST(Timeline, AMoveToAnotherCharacterFollowsItsKind) {
  Swf_Writer clip_a(10, 10, 12), clip_b(10, 10, 12);
  clip_a.Place(1, 1, 0, 0).Show_Frame().Show_Frame();
  clip_b.Place(1, 2, 0, 0).Show_Frame();
  Swf_Writer w(100, 100, 12);
  w.Rectangle(1, 1, 0, 0, 10, 10, kRed).Rectangle(2, 1, 0, 0, 10, 10, kBlue).Sprite(3, clip_a).Sprite(4, clip_b);
  Place_Desc named;
  named.depth = 2;
  named.character = 3;
  named.name = "hero";
  named.matrix = swf::testing::Matrix_Desc::Translate(7, 0);
  w.Place(1, 1, 0, 0).Place(named).Show_Frame();
  Place_Desc to_sprite;  // a shape asked to become a clip: another kind
  to_sprite.depth = 1;
  to_sprite.move = true;
  to_sprite.character = 3;
  to_sprite.matrix = swf::testing::Matrix_Desc::Translate(30, 0);
  Place_Desc to_shape = to_sprite;  // a clip asked to become a shape
  to_shape.depth = 2;
  to_shape.character = 1;
  w.Place(to_sprite).Place(to_shape).Show_Frame();
  Place_Desc shape_to_shape = to_sprite;
  shape_to_shape.character = 2;
  Place_Desc clip_to_clip = to_shape;
  clip_to_clip.character = 4;
  w.Place(shape_to_shape).Place(clip_to_clip).Show_Frame();
  Display_Tree t(Movie_Of(w.Fws()));
  const std::uint64_t shape = At(t.root(), 1).serial;
  t.Advance();
  EXPECT_EQ(Characters(t.root()), (std::vector<int>{1, 3}));  // both keep their characters
  EXPECT_EQ(At(t.root(), 1).serial, shape);
  EXPECT_DOUBLE_EQ(At(t.root(), 1).matrix.tx, 600);  // the rest of the move applies
  EXPECT_EQ(At(t.root(), 2).kind(), Instance_Kind::Clip);
  const std::uint64_t clip = At(t.root(), 2).serial;
  t.Advance();
  EXPECT_EQ(Characters(t.root()), (std::vector<int>{2, 3}));
  EXPECT_EQ(At(t.root(), 1).serial, shape);  // the same instance, its definition swapped
  EXPECT_EQ(At(t.root(), 2).serial, clip);  // a clip stays itself
  EXPECT_EQ(At(t.root(), 2).name, "hero");
  EXPECT_DOUBLE_EQ(At(t.root(), 2).matrix.tx, 600);  // the rest of the move applies
  EXPECT_EQ(Characters(Clip_At(t.root(), 2)), (std::vector<int>{1}));
}

TEST(Timeline, ClipsPlayTheirOwnFramesInsideTheMovie) {
  Swf_Writer inner(10, 10, 12);  // a clip of three frames, its square moving
  inner.Place(1, 1, 0, 0).Show_Frame().Move(1, 10, 0).Tag(500, {9, 9}).Show_Frame().Move(1, 20, 0).Show_Frame();
  Swf_Writer outer(10, 10, 12);  // a clip holding the first one
  outer.Place(1, 2, 5, 0).Show_Frame();
  Swf_Writer w(200, 200, 12);
  w.Rectangle(1, 1, 0, 0, 10, 10, kRed).Sprite(2, inner).Sprite(3, outer);
  w.Place(1, 3, 100, 0).Place_Mask(2, 1, 5).Show_Frame();  // one frame: the movie stands, its clips play
  Display_Tree t(Movie_Of(w.Fws()));
  EXPECT_EQ(At(t.root(), 2).clip_depth, std::optional<std::int32_t>(5));
  auto inner_x = [&t] { return At(Clip_At(Clip_At(t.root(), 1), 1), 1).matrix.tx / 20; };
  EXPECT_DOUBLE_EQ(inner_x(), 0);
  t.Advance();
  EXPECT_DOUBLE_EQ(inner_x(), 10);
  t.Advance();
  EXPECT_DOUBLE_EQ(inner_x(), 20);
  t.Advance();
  EXPECT_DOUBLE_EQ(inner_x(), 0);  // the clip loops
  EXPECT_EQ(t.root().frame, 0u);
  EXPECT_EQ(t.live_instances(), 5u);  // root, two clips, their square, the mask
}

TEST(Timeline, ALoopKeepsWhatStandsInBothFramesAndRebuildsTheRest) {
  Swf_Writer spin(10, 10, 12);  // five frames of its own
  spin.Place(1, 1, 0, 0).Show_Frame().Show_Frame().Show_Frame().Show_Frame().Show_Frame();
  Swf_Writer w(100, 100, 12);
  w.Rectangle(1, 1, 0, 0, 10, 10, kRed).Rectangle(2, 1, 0, 0, 10, 10, kBlue).Sprite(3, spin);
  w.Place(1, 3, 0, 0).Place(2, 1, 0, 0).Show_Frame();  // frame 0: the clip and a square
  w.Remove(2).Place(2, 1, 5, 5).Place(4, 2, 0, 0).Show_Frame();  // frame 1: the square placed anew, another
  w.Move(1, 40, 0).Show_Frame();  // frame 2
  Display_Tree t(Movie_Of(w.Fws()));
  const std::uint64_t clip = At(t.root(), 1).serial;
  const std::uint64_t first_square = At(t.root(), 2).serial;
  t.Advance();
  t.Advance();
  const std::uint64_t second_square = At(t.root(), 2).serial;
  EXPECT_NE(second_square, first_square);
  EXPECT_EQ(Clip_At(t.root(), 1).frame, 2u);
  t.Advance();  // loops to frame 0
  EXPECT_EQ(t.root().frame, 0u);
  EXPECT_EQ(At(t.root(), 1).serial, clip);  // kept, its own play head going on
  EXPECT_EQ(Clip_At(t.root(), 1).frame, 3u);
  EXPECT_DOUBLE_EQ(At(t.root(), 1).matrix.tx, 0);  // as frame 0 places it
  EXPECT_NE(At(t.root(), 2).serial, second_square);       // placed by another frame's tag: placed anew
  EXPECT_DOUBLE_EQ(At(t.root(), 2).matrix.tx, 0);
  EXPECT_EQ(Depths(t.root()), (std::vector<int>{1, 2}));
  EXPECT_EQ(t.live_instances(), 4u);
}

TEST(Timeline, EventsAndActionsInTheOrderFramesGiveThem) {
  Swf_Writer clip(10, 10, 12);
  clip.Do_Action({1, 0}).Show_Frame().Do_Action({1, 2, 0}).Show_Frame();
  Swf_Writer w(100, 100, 12);
  w.Rectangle(1, 1, 0, 0, 10, 10, kRed).Sprite(2, clip);
  w.Tag(59, {2, 0, 0x06, 0x00});
  w.Place(1, 2, 0, 0).Do_Action({7, 0}).Show_Frame();
  w.Tag(15, {1, 0, 0}).Place(2, 1, 0, 0).Show_Frame();
  w.Remove(1).Do_Action({7, 7, 7, 0}).Show_Frame();
  Recorder events;
  Display_Tree t(Movie_Of(w.Fws()), {}, &events);
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"init 2", "actions 2@0:2", "placed 2", "actions 0@0:2"}));
  // Each frame runs the clips the last placed first (as Adobe's player): the clip, then the main timeline.
  t.Advance();
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"actions 2@1:3", "sound 0", "placed 1"}));
  t.Advance();
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"actions 2@0:2", "removed 2", "actions 0@2:4"}));
  t.Advance();  // back to frame 0: the square goes, the clip comes again
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"removed 1", "actions 2@0:2", "placed 2", "actions 0@0:2"}));
  // A jump forward over frames gives the actions of the frame arrived at only.
  t.Go_To(t.root(), 2, false);
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"placed 1", "removed 2", "actions 0@2:4"}));
}

TEST(Timeline, BackgroundTagsSetTheStage) {
  Swf_Writer w(10, 10, 12);
  w.Background({1, 2, 3}).Show_Frame().Background({4, 5, 6}).Show_Frame();
  Display_Tree t(Movie_Of(w.Fws()));
  EXPECT_EQ(t.background(), (Rgba{1, 2, 3, 255}));
  t.Advance();
  EXPECT_EQ(t.background(), (Rgba{4, 5, 6, 255}));
  t.Advance();
  EXPECT_EQ(t.background(), (Rgba{1, 2, 3, 255}));
}

TEST(Timeline, TheMainTimelineStopsAtItsEndWhenNotLooping) {
  Swf_Writer w(10, 10, 12);
  w.Show_Frame().Show_Frame();
  Display_Tree t(Movie_Of(w.Fws()));
  t.loop = false;
  t.Advance();
  t.Advance();
  EXPECT_EQ(t.root().frame, 1u);
  EXPECT_FALSE(t.root().playing);
}

TEST(Timeline, OnlyChangesOnDisplayCountAsChanges) {
  Swf_Writer w(100, 100, 12);
  w.Rectangle(1, 1, 0, 0, 10, 10, kRed).Place(1, 1, 0, 0).Show_Frame().Move(1, 0, 0).Show_Frame();
  Display_Tree still(Movie_Of(w.Fws()));
  const std::uint64_t g = still.generation();
  for (int i = 0; i < 4; ++i) still.Advance();  // the move sets what was already there
  EXPECT_EQ(still.generation(), g);

  Swf_Writer moving(100, 100, 12);
  moving.Rectangle(1, 1, 0, 0, 10, 10, kRed).Place(1, 1, 0, 0).Show_Frame().Move(1, 5, 0).Show_Frame();
  Display_Tree t(Movie_Of(moving.Fws()));
  const std::uint64_t before = t.generation();
  t.Advance();
  EXPECT_GT(t.generation(), before);
}

TEST(Timeline, AStillTreeIsOneWhoseFramesChangeNothing) {
  Swf_Writer one(10, 10, 12), two(10, 10, 12);
  one.Show_Frame();
  two.Show_Frame().Show_Frame();
  Swf_Writer w(100, 100, 12);
  w.Rectangle(1, 1, 0, 0, 10, 10, kRed).Sprite(2, one).Sprite(3, two).Place(1, 1, 0, 0).Place(2, 2, 0, 0).Show_Frame();
  Display_Tree still(Movie_Of(w.Fws()));
  EXPECT_TRUE(still.Still());  // one frame, a clip of one frame
  still.Place(still.root(), 10, 3, "turning");
  EXPECT_FALSE(still.Still());  // a clip of two frames plays
  Clip_At(still.root(), 10).playing = false;
  EXPECT_TRUE(still.Still());

  Swf_Writer frames(10, 10, 12);
  frames.Show_Frame().Show_Frame();
  Display_Tree t(Movie_Of(frames.Fws()));
  EXPECT_FALSE(t.Still());
  t.loop = false;
  t.Advance();
  EXPECT_TRUE(t.Still());  // at its last frame, not looping
}

TEST(Timeline, ScriptsPlaceRemoveAndSwapAndTheTimelineLeavesTheirsAlone) {
  Swf_Writer w(100, 100, 12);
  w.Rectangle(1, 1, 0, 0, 10, 10, kRed).Rectangle(2, 1, 0, 0, 10, 10, kBlue);
  w.Place(1, 1, 0, 0).Show_Frame().Remove(1).Show_Frame();
  Display_Tree t(Movie_Of(w.Fws()));
  Instance* made = t.Place(t.root(), 16384, 2, "made");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(t.root().Child_Named("made"), made);
  EXPECT_EQ(t.Place(t.root(), 5, 999, "none"), nullptr);
  EXPECT_NE(t.Place(t.root(), -30, 1, "low"), nullptr);
  EXPECT_EQ(Depths(t.root()), (std::vector<int>{-30, 1, 16384}));
  t.Advance();
  t.Advance();  // loops: the timeline rebuilds around the scripts' instances
  EXPECT_EQ(Depths(t.root()), (std::vector<int>{-30, 1, 16384}));
  t.Swap_Depths(t.root(), 1, 16384);
  EXPECT_EQ(Characters(t.root()), (std::vector<int>{1, 2, 1}));
  t.Remove(*made);
  EXPECT_EQ(Depths(t.root()), (std::vector<int>{-30, 16384}));
  EXPECT_EQ(t.live_instances(), 3u);
}

TEST(Timeline, ClipsThatHoldThemselvesStopAtTheBounds) {
  Swf_Writer self(10, 10, 12);
  self.Place(1, 5, 1, 1).Place(2, 5, 2, 2).Show_Frame().Show_Frame();  // two copies of itself
  Swf_Writer w(100, 100, 12);
  w.Sprite(5, self).Place(1, 5, 0, 0).Show_Frame().Show_Frame();
  Display_Limits limits;
  limits.max_instances = 3000;
  Display_Tree t(Movie_Of(w.Fws()), limits);
  EXPECT_LE(t.live_instances(), limits.max_instances);
  EXPECT_GT(t.live_instances(), 16u);
  for (int i = 0; i < 5; ++i) t.Advance();
  EXPECT_LE(t.live_instances(), limits.max_instances);
}

// A small movie that starts many clips of many items every frame holds no
// more than the bounds, frame after frame.
TEST(Timeline, ManyClipsOfManyItemsEveryFrameStayWithinTheBounds) {
  Swf_Writer items(10, 10, 12);
  for (int depth = 1; depth <= 65535; ++depth) items.Place(static_cast<std::uint16_t>(depth), 1, 0, 0);
  items.Show_Frame();
  Swf_Writer w(100, 100, 12);
  w.Rectangle(1, 1, 0, 0, 1, 1, kRed).Sprite(2, items);
  for (int frame = 0; frame < 8; ++frame) {
    for (int i = 0; i < 16; ++i) w.Place(static_cast<std::uint16_t>(frame * 16 + i + 1), 2, 0, 0);
    w.Show_Frame();
  }
  const Display_Limits limits;
  Display_Tree t(Movie_Of(w.Cws()), limits);
  for (int i = 0; i < 20; ++i) {
    t.Advance();
    EXPECT_LE(t.live_instances(), limits.max_instances);
  }
}

}  // namespace
}  // namespace tivolda::flash

namespace tivolda::flash {
namespace {

// A movie loaded at a level plays above the main one with its own
// characters; its first frame comes in its first turn; unloading takes it away.
TEST(Levels, ALoadedMovieHasItsOwnRootAndCharacters) {
  using display_testing::At;
  using display_testing::Depths;
  using display_testing::Movie_Of;
  using display_testing::Swf_Writer;
  const swf::testing::Color red{255, 0, 0}, blue{0, 0, 255};
  Swf_Writer main_movie(100, 100, 12);
  main_movie.Rectangle(1, 1, 0, 0, 10, 10, red).Place(1, 1, 0, 0).Show_Frame();
  Swf_Writer loaded(100, 100, 12);
  loaded.Rectangle(1, 1, 0, 0, 30, 30, blue).Rectangle(2, 1, 0, 0, 5, 5, blue);
  loaded.Place(3, 2, 0, 0).Show_Frame().Place(4, 1, 0, 0).Show_Frame();
  Display_Tree t(Movie_Of(main_movie.Fws()));
  const std::shared_ptr<const Movie> other = Movie_Of(loaded.Fws());
  Movie_Clip* level = t.Load_Level(2, other);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(t.Level(2).get(), level);
  EXPECT_EQ(t.Level(1), nullptr);
  EXPECT_TRUE(level->list.empty()) << "the first frame waits for its turn";
  t.Advance();
  EXPECT_EQ(Depths(*level), (std::vector<int>{3}));
  EXPECT_EQ(&t.Movie_Of(At(*level, 3)), other.get());
  EXPECT_EQ(&t.Movie_Of(At(t.root(), 1)), &t.movie());
  t.Advance();
  EXPECT_EQ(Depths(*level), (std::vector<int>{3, 4}));
  EXPECT_EQ(t.live_instances(), 5u);
  t.Unload_Level(2);
  EXPECT_EQ(t.Level(2), nullptr);
  EXPECT_EQ(t.live_instances(), 2u);
}

}  // namespace
}  // namespace tivolda::flash
