// Movies loading movies from files beside them: loadMovie into a clip and
// at a level, unloadMovie, MovieClipLoader's events and the frame they come
// on, and every address outside the movie's folder failing quietly.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assembler.hpp"
#include "library_helpers.hpp"
#include "movie_reader.hpp"
#include "scripted_movie.hpp"
#include "swf_writer.hpp"

namespace tivolda::flash {
namespace {

using script::Op;
using script::testing::Asm;
using script::testing::Temp_Folder;

struct Lines : Scripted_Movie::Outside {
  std::vector<std::string> lines;
  void Trace(std::string_view s) override { lines.emplace_back(s); }
};

// A movie file of one frame running `script`.
std::string Movie_File(const Asm& script, int version = 8) {
  swf::testing::Swf_Writer w(100, 100, 12, static_cast<std::uint8_t>(version));
  w.Do_Action(script.Bytes()).Show_Frame();
  const std::vector<std::uint8_t> bytes = w.Fws();
  return std::string(bytes.begin(), bytes.end());
}

// "frame N" traced by the main movie's onEnterFrame (N from 1, in the second
// frame), then its first frame's script.
Asm Main_Script() {
  Asm a;
  a.Push({"n", 0}).Op(Op::Set_Variable);
  a.Push({"onEnterFrame"})
      .Function("", {},
                Asm().Push({"n"}).Get("n").Op(Op::Increment).Op(Op::Set_Variable).Push({"frame "}).Get("n").Op(
                    Op::Add2).Op(Op::Trace))
      .Op(Op::Set_Variable);
  return a;
}

// Plays a main movie (its first frame's script) from `folder` for a number of frames.
std::vector<std::string> Play(const std::filesystem::path& folder, const Asm& script, int frames) {
  Asm all = Main_Script();
  const std::vector<std::uint8_t> code = script.Bytes(false);
  std::vector<std::uint8_t> bytes = all.Bytes(false);
  bytes.insert(bytes.end(), code.begin(), code.end());
  bytes.push_back(0);
  swf::testing::Swf_Writer w(100, 100, 12, 8);
  w.Do_Action(bytes).Show_Frame();
  Read_Result read = Read_Movie(w.Fws());
  EXPECT_TRUE(read.movie) << read.error;
  if (!read.movie) return {};
  Lines out;
  Scripted_Movie scripted(read.movie, out, u"file:///main.swf", folder);
  Display_Tree tree(read.movie, Display_Limits{}, &scripted);
  scripted.Start(tree);
  for (int f = 1; f < frames; ++f) scripted.Next_Frame();
  return out.lines;
}

// The child movie: names itself and its root.
Asm Child_Script() { return std::move(Asm().Push({"child "}).Get("this").Op(Op::Add2).Op(Op::Trace)); }

// createEmptyMovieClip("holder", 1) on the main timeline.
Asm& Make_Holder(Asm& a) {
  return a.Push({1, "holder", 2, "this"}).Op(Op::Get_Variable).Push({"createEmptyMovieClip"}).Op(Op::Call_Method).Op(
      Op::Pop);
}

// A MovieClipLoader `l` tracing each event with its target.
Asm& Make_Loader(Asm& a) {
  a.Push({"l", 0, "MovieClipLoader"}).Op(Op::New_Object).Op(Op::Set_Variable);
  for (const char* event : {"onLoadStart", "onLoadComplete", "onLoadInit"})
    a.Get("l").Push({event}).Function("", {"m"}, Asm().Push({std::string(event) + " "}).Get("m").Op(Op::Add2).Op(
                                                       Op::Trace)).Op(Op::Set_Member);
  a.Get("l").Push({"onLoadProgress"})
      .Function("", {"m", "a", "b"},
                Asm().Push({"onLoadProgress "}).Get("m").Op(Op::Add2).Push({" "}).Op(Op::Add2).Get("a").Op(
                    Op::Add2).Op(Op::Trace))
      .Op(Op::Set_Member);
  a.Get("l").Push({"onLoadError"})
      .Function("", {"m", "e"},
                Asm().Push({"onLoadError "}).Get("m").Op(Op::Add2).Push({" "}).Op(Op::Add2).Get("e").Op(
                    Op::Add2).Op(Op::Trace))
      .Op(Op::Set_Member);
  return a;
}

struct Movie_Folder {
  Temp_Folder root{"tivolda-loads"};
  std::filesystem::path folder = root.path() / "movie";
  std::string child = Movie_File(Child_Script());
  Movie_Folder() {
    root.Write("movie/child.swf", child);
    root.Write("movie/sub/child.swf", child);
    root.Write("child.swf", child);  // beside the movie's folder: never read
  }
};

// A movie that can be read is placed on the next frame; its first frame runs
// in its turn of that frame (before the older main timeline's).
TEST(Movie_Loads, IntoAClipOnTheNextFrame) {
  Movie_Folder f;
  Asm a;
  Make_Holder(a);
  a.Push({"sub/child.swf", 1, "holder"}).Op(Op::Get_Variable).Push({"loadMovie"}).Op(Op::Call_Method).Op(Op::Pop);
  EXPECT_EQ(Play(f.folder, a, 4),
            (std::vector<std::string>{"child _level0.holder", "frame 1", "frame 2", "frame 3"}));
}

TEST(Movie_Loads, AtALevelWithItsOwnRoot) {
  Movie_Folder f;
  Asm a;
  a.Push({"child.swf", "_level3"}).Long(Op::Get_Url2, {0x40});  // loadMovieNum("child.swf", 3)
  EXPECT_EQ(Play(f.folder, a, 4), (std::vector<std::string>{"child _level3", "frame 1", "frame 2", "frame 3"}));
}

TEST(Movie_Loads, LoaderHearsEveryStepThenInit) {
  Movie_Folder f;
  Asm a;
  Make_Holder(a);
  Make_Loader(a);
  a.Push({"holder", "child.swf", 2, "l"}).Op(Op::Get_Variable).Push({"loadClip"}).Op(Op::Call_Method).Op(Op::Trace);
  a.Push({4, "child.swf", 2, "l"}).Op(Op::Get_Variable).Push({"loadClip"}).Op(Op::Call_Method).Op(Op::Pop);
  const std::string size = std::to_string(f.child.size());
  // The loads' events in the order asked for; the movies' first frames newest
  // first; onLoadInit once they ran.
  EXPECT_EQ(Play(f.folder, a, 5), (std::vector<std::string>{
                                      "true",
                                      "onLoadStart _level0.holder",
                                      "onLoadProgress _level0.holder " + size,
                                      "onLoadProgress _level0.holder " + size,
                                      "onLoadComplete _level0.holder",
                                      "onLoadStart _level4",
                                      "onLoadProgress _level4 " + size,
                                      "onLoadProgress _level4 " + size,
                                      "onLoadComplete _level4",
                                      "child _level4",
                                      "child _level0.holder",
                                      "frame 1",
                                      "onLoadInit _level0.holder",
                                      "onLoadInit _level4",
                                      "frame 2",
                                      "frame 3",
                                      "frame 4",
                                  }));
}

// Refused and missing files fail alike, a frame later than a load would
// have come: onLoadError, nothing placed, nothing said.
TEST(Movie_Loads, AddressesOutsideTheFolderFailQuietly) {
  Movie_Folder f;
  const std::string outside = (f.root.path() / "child.swf").generic_u8string();
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"../child.swf", "URLNotFound"},
      {"sub/../../child.swf", "URLNotFound"},
      {outside, "URLNotFound"},
      {"file://" + std::string(outside[0] == '/' ? "" : "/") + outside, "URLNotFound"},
      {"C:\\child.swf", "URLNotFound"},
      {"\\\\server\\share\\child.swf", "URLNotFound"},
      {"//server/share/child.swf", "URLNotFound"},
      {"file://server/share/child.swf", "URLNotFound"},
      {"http://example.com/child.swf", "IllegalRequest"},
      {"https://localhost/child.swf", "IllegalRequest"},
      {"missing.swf", "URLNotFound"},
  };
  for (const auto& [address, error] : refused) {
    Asm a;
    Make_Holder(a);
    Make_Loader(a);
    a.Push({"holder", address, 2, "l"}).Op(Op::Get_Variable).Push({"loadClip"}).Op(Op::Call_Method).Op(Op::Pop);
    a.Push({address, 1, "holder"}).Op(Op::Get_Variable).Push({"loadMovie"}).Op(Op::Call_Method).Op(Op::Pop);
    EXPECT_EQ(Play(f.folder, a, 4), (std::vector<std::string>{"frame 1", "onLoadError _level0.holder " + error,
                                                              "frame 2", "frame 3"}))
        << address;
  }
}

TEST(Movie_Loads, UnloadLeavesAnEmptyClip) {
  Movie_Folder f;
  Asm a;
  Make_Holder(a);
  a.Get("holder").Push({"x", 42}).Op(Op::Set_Member);
  a.Push({"", 1, "holder"}).Op(Op::Get_Variable).Push({"loadMovie"}).Op(Op::Call_Method).Op(Op::Pop);
  a.Push({"check"}).Function("", {}, Asm().Get("holder").Push({"x"}).Op(Op::Get_Member).Op(Op::Trace)).Op(
      Op::Set_Variable);
  a.Push({1}).Get("check").Push({2, "setInterval"}).Op(Op::Call_Function).Op(Op::Pop);
  // The clip keeps its variables until the unload's frame, then stands empty.
  std::vector<std::string> checks;
  for (const std::string& line : Play(f.folder, a, 8))
    if (line.rfind("frame ", 0) != 0) checks.push_back(line);
  ASSERT_FALSE(checks.empty());
  EXPECT_EQ(checks.front(), "42");
  EXPECT_EQ(checks.back(), "undefined");
}

}  // namespace
}  // namespace tivolda::flash
