// Movies made in code (the model built directly, the actions by the
// assembler) played with their scripts: trace output, the order of frame
// actions and clip events, clips made and removed by scripts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assembler.hpp"
#include "scripted_movie.hpp"

namespace tivolda::flash {
namespace {

using script::Op;
using script::testing::Asm;

// Keeps what a movie tells its host, in the order told. Comparing the whole list makes a line too
// many fail a test just as one missing or out of turn does.
struct Lines : Scripted_Movie::Outside {
  std::vector<std::string> lines;
  std::vector<std::u16string> commands;
  void Trace(std::string_view s) override { lines.emplace_back(s); }
  // Only the command's name is kept; its arguments are dropped.
  void Fs_Command(std::u16string_view c, std::u16string_view) override { commands.emplace_back(c); }
};

// A movie model with action bytes kept alive beside it.
struct Movie_Maker {
  std::shared_ptr<Movie> movie = std::make_shared<Movie>();
  // Owns the bytes that the Spans from Keep point into. Each block is a heap vector of its own, so
  // this list can grow, as it does when a test makes actions after the movie has started, without
  // moving bytes that are still in use.
  std::vector<std::shared_ptr<std::vector<std::uint8_t>>> code;
  Movie_Maker() {
    movie->version = 8;
    movie->frame_rate = 12;
    movie->stage = {0, 2000, 0, 2000};
  }
  // The Span owns nothing and is good only while this maker lives, so the maker must be declared
  // before the Player that runs its movie.
  Span Keep(std::vector<std::uint8_t> bytes) {
    code.push_back(std::make_shared<std::vector<std::uint8_t>>(std::move(bytes)));
    return Span{code.back()->data(), code.back()->size()};
  }
  Do_Action Actions(const Asm& a) { return Do_Action{Keep(a.Bytes())}; }
  // A placement record with one clip event handler per (event bits, actions).
  Span Clip_Actions(const std::vector<std::pair<std::uint32_t, Asm>>& handlers) {
    // Two reserved bytes, then four for the union of all events, zero for now because the union is
    // known only after the loop.
    std::vector<std::uint8_t> b = {0, 0, 0, 0, 0, 0};
    // Little-endian, as SWF stores its numbers: 1 << 18 goes out as 00 00 04 00.
    const auto u32 = [&b](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    std::uint32_t all = 0;
    for (const auto& [events, body] : handlers) {
      const auto bytes = body.Bytes();
      all |= events;
      u32(events);
      // The byte count leads a reader past this handler's actions to the next record.
      u32(static_cast<std::uint32_t>(bytes.size()));
      b.insert(b.end(), bytes.begin(), bytes.end());
    }
    // An event word of zero ends the list of handlers.
    u32(0);
    // Fills in the union: load, enterFrame and unload (bits 0, 1 and 2) make 7, so b[2] becomes 7
    // and b[3] to b[5] stay 0.
    for (int i = 0; i < 4; ++i) b[2 + i] = static_cast<std::uint8_t>(all >> (8 * i));
    return Keep(b);
  }
  // The movie holds the sprite as const, but the reference returned is to the same object, so a
  // test can fill the frames afterwards. Asking again for the same id puts a new sprite in its
  // place, and the earlier reference must not be used any more.
  Sprite& Sprite_Of(std::uint16_t id, std::size_t frames) {
    auto s = std::make_shared<Sprite>();
    s->frames.resize(frames);
    movie->characters[id] = std::shared_ptr<const Sprite>(s);
    return *s;
  }
  static Place_Object Place(std::uint16_t depth, std::uint16_t character, const char* name = nullptr) {
    Place_Object p;
    p.depth = depth;
    p.character = character;
    if (name) p.name = name;
    return p;
  }
};

// Plays a made movie for a number of frames (the first included).
struct Player {
  // The order of these members matters: scripted is built with out, and tree with scripted. They
  // are destroyed in reverse, so each outlives the ones built on it.
  Lines out;
  Scripted_Movie scripted;
  Display_Tree tree;
  Player(std::shared_ptr<const Movie> movie, int frames)
      : scripted(movie, out, u"file:///movie.swf"), tree(movie, Display_Limits{}, &scripted) {
    // Start plays the first frame, hence the loop from 1: frames = 5 means Start and four calls of
    // Next_Frame.
    scripted.Start(tree);
    for (int f = 1; f < frames; ++f) scripted.Next_Frame();
  }
};

Asm Trace_Text(const std::string& s) { return std::move(Asm().Trace({s})); }

// Five frames are played of a movie that has three. The stop in the third keeps the list at three
// lines; without it the movie would loop and trace "one" and "2" again.
TEST(Scripted_Movie, FrameActionsTraceFrameByFrame) {
  Movie_Maker m;
  m.movie->main.frames.resize(3);
  m.movie->main.frames[0].tags.push_back(m.Actions(Trace_Text("one")));
  // _currentframe counts from 1, so frames[1] traces 2.
  m.movie->main.frames[1].tags.push_back(m.Actions(Asm().Get("_currentframe").Op(Op::Trace)));
  m.movie->main.frames[2].tags.push_back(m.Actions(Asm().Trace({"three"}).Op(Op::Stop)));
  Player p(m.movie, 5);
  EXPECT_EQ(p.out.lines, (std::vector<std::string>{"one", "2", "three"}));
}

TEST(Scripted_Movie, ClipEventsAndActionsInAdobesOrder) {
  // A clip placed with load, enterFrame and unload handlers; the frame's
  // actions before the placement still see the clip (actions run after the
  // frame's placements, in the order of the tags).
  Movie_Maker m;
  m.Sprite_Of(2, 1);
  m.movie->main.frames.resize(3);
  Place_Object place = Movie_Maker::Place(1, 2, "movie");
  // Bit 0 is load, bit 1 enterFrame and bit 2 unload. enterFrame is listed before load, yet load
  // is expected first: the event decides when a handler runs, not its place in the record.
  place.clip_actions = m.Clip_Actions({{1u << 1, Trace_Text("enterFrame")},
                                       {1u << 0, Trace_Text("load")},
                                       {1u << 2, Trace_Text("unload")}});
  Asm frame_script;
  frame_script.Trace({"frame 1"});
  // The load event waits until the frame's script has run, so an onLoad set here is still in time.
  // For each event the placement's handler is expected first, then the function.
  frame_script.Get("movie").Push({"onLoad"}).Function("", {}, Trace_Text("onLoad")).Op(Op::Set_Member);
  frame_script.Get("movie").Push({"onUnload"}).Function("", {}, Trace_Text("onUnload")).Op(Op::Set_Member);
  m.movie->main.frames[0].tags.push_back(m.Actions(frame_script));
  m.movie->main.frames[0].tags.push_back(place);
  m.movie->main.frames[2].tags.push_back(Remove_Object{1, std::nullopt});
  // Without this stop the fourth frame would loop back to the first and place the clip again.
  m.movie->main.frames[2].tags.push_back(m.Actions(Asm().Op(Op::Stop)));
  Player p(m.movie, 4);
  // The enterFrame of the frame that removes the clip finds it gone (the
  // clip runs before the main timeline that removes it; events run after both).
  EXPECT_EQ(p.out.lines,
            (std::vector<std::string>{"frame 1", "load", "onLoad", "enterFrame", "unload", "onUnload"}));
}

TEST(Scripted_Movie, TheLastPlacedClipRunsFirst) {
  // Two clips, each tracing its name in every frame; the later one first.
  Movie_Maker m;
  for (std::uint16_t id : {2, 3}) {
    Sprite& s = m.Sprite_Of(id, 2);
    // Both frames of the sprite get actions, so that each clip traces in each of the two frames
    // played.
    for (auto& f : s.frames) f.tags.push_back(m.Actions(Asm().Push({"clip " + std::to_string(id)}).Op(Op::Trace)));
  }
  m.movie->main.frames.resize(2);
  m.movie->main.frames[0].tags.push_back(Movie_Maker::Place(1, 2));
  m.movie->main.frames[0].tags.push_back(Movie_Maker::Place(2, 3));
  for (auto& f : m.movie->main.frames) f.tags.push_back(m.Actions(Trace_Text("main")));
  Player p(m.movie, 2);
  // In the first frame the clips run in the order they were placed, 2 then 3; in the next one the
  // newest goes first. The main timeline comes last both times.
  EXPECT_EQ(p.out.lines, (std::vector<std::string>{"clip 2", "clip 3", "main", "clip 3", "clip 2", "main"}));
}

TEST(Scripted_Movie, ScriptsMakeNameAndRemoveClips) {
  Movie_Maker m;
  m.movie->main.frames.resize(1);
  Asm a;
  // Arguments are pushed last first, then their count, then the name: createEmptyMovieClip("a",
  // 5). The clip returned stays on the stack for Target_Path.
  a.Push({5, "a", 2, "createEmptyMovieClip"}).Op(Op::Call_Function).Op(Op::Target_Path).Op(Op::Trace);
  a.Get("a").Push({"_x", 12}).Op(Op::Set_Member);
  a.Get("a._x").Op(Op::Trace);
  a.Push({0}).Get("a").Push({"getDepth"}).Op(Op::Call_Method).Op(Op::Trace);
  // First heard in the frame after this one, so the three frames played give two ticks.
  a.Get("a").Push({"onEnterFrame"}).Function("", {}, Trace_Text("tick")).Op(Op::Set_Member);
  a.Get("a").Push({"onUnload"}).Function("", {}, Asm().Push({"bye "}).Get("this").Op(Op::Add2).Op(Op::Trace))
      .Op(Op::Set_Member);
  m.movie->main.frames[0].tags.push_back(m.Actions(a));
  Player p(m.movie, 3);
  // A reference kept to a removed clip is still a movie clip; while its
  // unload handler waits, its name still finds it (below the scripts' depths).
  p.scripted.vm().Run(m.Actions(Asm().Push({"kept"}).Get("a").Op(Op::Set_Variable)
                                  .Push({0}).Get("a").Push({"removeMovieClip"}).Op(Op::Call_Method).Op(Op::Pop)
                                  .Get("kept").Op(Op::Type_Of).Op(Op::Trace)
                                  .Get("a").Op(Op::Type_Of).Op(Op::Trace)).actions,
                      1);
  // The removal only queues the unload handler, which is why both typeof lines come before "bye".
  // Once it has run, the frame that follows must add no further tick.
  p.scripted.Run_Pending();
  p.scripted.Next_Frame();
  EXPECT_EQ(p.out.lines,
            (std::vector<std::string>{"_level0.a", "12", "5", "tick", "tick", "movieclip", "movieclip", "bye _level0.a"}));
  p.scripted.vm().Run(m.Actions(Asm().Get("a").Op(Op::Type_Of).Op(Op::Trace)).actions, 1);
  EXPECT_EQ(p.out.lines.back(), "undefined");  // gone once the handler ran
}

// Calls this.name(args...) and traces what it gives.
Asm& Call_Traced(Asm& a, const char* clip, const char* name, const std::vector<script::testing::Item>& args) {
  // Pushing in reverse leaves the first argument on top: lineTo(100, 0) pushes 0, 100, the count
  // 2, the clip and the name. A method that returns nothing still traces "undefined", and expected
  // lists must count that line.
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.Push({*it});
  a.Push({static_cast<int>(args.size())}).Get(clip).Push({name}).Op(Op::Call_Method).Op(Op::Trace);
  return a;
}

TEST(Scripted_Movie, WhatScriptsDrawHasBoundsAndIsHit) {
  Movie_Maker m;
  m.movie->main.frames.resize(1);
  Asm a;
  a.Push({0, "a", 2, "createEmptyMovieClip"}).Op(Op::Call_Function).Op(Op::Pop);
  Call_Traced(a, "a", "lineStyle", {4});
  Call_Traced(a, "a", "beginFill", {0xFF0000});
  Call_Traced(a, "a", "moveTo", {0, 0});
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{100, 0}, {100, 100}, {0, 100}})
    Call_Traced(a, "a", "lineTo", {x, y});
  Call_Traced(a, "a", "endFill", {});
  // The variable's name waits under the call, so that Set_Variable finds it beneath the returned
  // bounds.
  a.Push({"b", 0}).Get("a").Push({"getBounds"}).Op(Op::Call_Method).Op(Op::Set_Variable);
  for (const char* k : {"b.xMin", "b.xMax", "b.yMin", "b.yMax", "a._width"}) a.Get(k).Op(Op::Trace);
  // With true the drawn shape is tested, with false only the bounds. So (102, 50) is a hit
  // although it lies right of the square: the bounds reach to 104.
  Call_Traced(a, "a", "hitTest", {50, 50, true});
  Call_Traced(a, "a", "hitTest", {-10, 50, true});
  Call_Traced(a, "a", "hitTest", {102, 50, false});
  Call_Traced(a, "a", "clear", {});
  a.Get("a._width").Op(Op::Trace);
  m.movie->main.frames[0].tags.push_back(m.Actions(a));
  Player p(m.movie, 1);
  // The seven drawing calls give the seven leading "undefined". The square runs from 0 to 100 and
  // the line of 4 adds its full width on each side: -4 to 104, a width of 108. The last
  // "undefined" comes from clear, which brings the width to 0.
  EXPECT_EQ(p.out.lines, (std::vector<std::string>{"undefined", "undefined", "undefined", "undefined", "undefined",
                                                   "undefined", "undefined", "-4", "104", "-4", "104", "108", "true",
                                                   "false", "true", "undefined", "0"}));
}

TEST(Scripted_Movie, ADuplicatedClipConstructsInsideTheCall) {
  Movie_Maker m;
  m.Sprite_Of(2, 1);
  m.movie->main.frames.resize(1);
  Place_Object place = Movie_Maker::Place(1, 2, "movie");
  // Bit 18 is construct, bit 0 load.
  place.clip_actions = m.Clip_Actions({{1u << 18, Asm().Get("this").Push({": construct"}).Op(Op::Add2).Op(Op::Trace)},
                                       {1u << 0, Asm().Get("this").Push({": load"}).Op(Op::Add2).Op(Op::Trace)}});
  Asm a;
  a.Trace({"duplicating"});
  a.Push({5, "copy", 2}).Get("movie").Push({"duplicateMovieClip"}).Op(Op::Call_Method).Op(Op::Pop);
  a.Trace({"done"});
  m.movie->main.frames[0].tags.push_back(m.Actions(a));
  m.movie->main.frames[0].tags.push_back(place);
  Player p(m.movie, 1);
  // The placed clip constructs before the frame's script, though its tag comes after it. The copy
  // has the same handlers and constructs between "duplicating" and "done", while both load events
  // wait for the script to end.
  EXPECT_EQ(p.out.lines, (std::vector<std::string>{"_level0.movie: construct", "duplicating", "_level0.copy: construct",
                                                   "done", "_level0.movie: load", "_level0.copy: load"}));
}

TEST(Scripted_Movie, GotoLabelsAndFsCommands) {
  Movie_Maker m;
  m.movie->main.frames.resize(4);
  m.movie->main.frames[2].labels.push_back("end");
  m.movie->main.frames[0].tags.push_back(m.Actions(Asm().Push({"end"}).Goto_Frame2(false)));
  m.movie->main.frames[2].tags.push_back(
      m.Actions(Asm().Get("_currentframe").Op(Op::Trace).Push({"FSCommand:quit", ""}).Get_Url2(0)));
  Player p(m.movie, 3);
  // Three frames are played but "3" is traced once, so the jump also stops the movie. Were it
  // still playing, it would pass frame 4, start over and jump to the label again.
  EXPECT_EQ(p.out.lines, (std::vector<std::string>{"3"}));
  // The "FSCommand:" prefix makes this address a command to the host; only what follows the prefix
  // arrives.
  EXPECT_EQ(p.out.commands, (std::vector<std::u16string>{u"quit"}));
}

}  // namespace
}  // namespace tivolda::flash
