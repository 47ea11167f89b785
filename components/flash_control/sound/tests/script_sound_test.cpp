// ActionScript's Sound in flashrun: movies made in code with an exported
// sound of known content and frame scripts that play it, the WAV read
// back: attachSound and start at the script's frame, setVolume and setPan
// on what is heard, stop, onSoundComplete and duration in the trace, a
// clip's Sound over the clip's own timeline sound, stopAllSounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler.hpp"
#include "runner_sound_support.hpp"

namespace tivolda::flash {
namespace {

using namespace testing;
using script::Op;
using script::testing::Asm;
using script::testing::Item;

constexpr std::uint16_t kExportAssets = 56;
constexpr std::size_t kTone = 44100;  // a second of it

// obj.method(args...) with its result dropped.
Asm& Call(Asm& a, const std::string& object, const std::string& method, const std::vector<Item>& args = {}) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) a.Push({*it});
  a.Push({static_cast<int>(args.size())}).Get(object).Push({method}).Op(Op::Call_Method).Op(Op::Pop);
  return a;
}

// name = new Sound(target) (no target: the movie's).
Asm& New_Sound(Asm& a, const std::string& name, const char* target = nullptr) {
  a.Push({name});
  if (target) a.Get(target).Push({1});
  else a.Push({0});
  return a.Push({"Sound"}).Op(Op::New_Object).Op(Op::Set_Variable);
}

// The clip (character 2) at depth 1, named.
void Place_Clip(Swf_Writer& w, const std::string& name) {
  swf::testing::Place_Desc p;
  p.depth = 1;
  p.character = 2;
  p.name = name;
  w.Place(p);
}

class Script_Sound : public Runner_Sound {
 protected:
  // A movie with a second of a 441 Hz sine exported as "tone" (44.1 kHz mono).
  Swf_Writer Movie() {
    Swf_Writer w(100, 100, 12);
    Define_Sound(w, 1, Format_Byte(3, 3, true, false), kTone, Little_Endian(tone_));
    Bit_Writer e;
    e.U16(1);
    e.U16(1);
    for (char c : std::string("tone")) e.U8(static_cast<std::uint8_t>(c));
    e.U8(0);
    w.Tag(kExportAssets, e.bytes());
    return w;
  }
  static void Frames(Swf_Writer& w, int n) {
    for (int i = 0; i < n; ++i) w.Show_Frame();
  }
  Samples tone_ = Sine(kTone, 441, 44100, 0.5);
};

TEST_F(Script_Sound, Start_Plays_The_Attached_Sound_At_The_Scripts_Frame) {
  Swf_Writer w = Movie();
  Frames(w, 2);
  Asm a;
  New_Sound(a, "s");
  Call(a, "s", "attachSound", {"tone"});
  Call(a, "s", "start");
  a.Get("s").Push({"duration"}).Op(Op::Get_Member).Op(Op::Trace);
  w.Do_Action(a.Bytes());
  Frames(w, 14);
  const auto [left, right] = Played(w, 16);
  EXPECT_EQ(traced(), "1000\n");
  EXPECT_LT(Rms(left, 0, 2 * kFrame - 10), 1.0);
  const Match m = Best_Match(tone_, left, 2 * kFrame - 400, 2 * kFrame + 400);
  EXPECT_GT(m.correlation, 0.99);
  EXPECT_LE(std::abs(m.at - static_cast<long>(2 * kFrame)), 1);
  EXPECT_EQ(left, right);
}

TEST_F(Script_Sound, Volume_And_Pan_Change_What_Is_Heard) {
  struct Case {
    const char* method;
    double value;
    double left, right;  // the share of the sound each side gets
  };
  for (const Case& c : {Case{"setVolume", 50, 0.5, 0.5}, Case{"setPan", -100, 1, 0}, Case{"setPan", 100, 0, 1},
                        Case{"setVolume", 0, 0, 0}}) {
    SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.value));
    Swf_Writer w = Movie();
    Asm a;
    New_Sound(a, "s");
    Call(a, "s", "attachSound", {"tone"});
    Call(a, "s", c.method, {c.value});
    Call(a, "s", "start");
    w.Do_Action(a.Bytes());
    Frames(w, 8);
    const auto [left, right] = Played(w, 8);
    const double full = Rms(tone_, 0, 4 * kFrame);
    EXPECT_NEAR(Rms(left, 0, 4 * kFrame), c.left * full, 0.02 * full + 1);
    EXPECT_NEAR(Rms(right, 0, 4 * kFrame), c.right * full, 0.02 * full + 1);
  }
}

TEST_F(Script_Sound, Stop_Ends_A_Clips_Sounds_And_On_Sound_Complete_Follows_A_Whole_Play) {
  // Frame 1 starts the sound on a clip's Sound and, a quarter second in,
  // on the movie's; frame 4 stops the clip's; the other runs to its end and says so.
  Swf_Writer w = Movie();
  Swf_Writer clip(100, 100, 12);
  clip.Show_Frame();
  w.Sprite(2, clip);
  Place_Clip(w, "c");
  Asm a;
  New_Sound(a, "s", "c");
  New_Sound(a, "t");
  Call(a, "s", "attachSound", {"tone"});
  Call(a, "t", "attachSound", {"tone"});
  a.Get("t").Push({"onSoundComplete"}).Function("", {}, Asm().Trace({"complete"})).Op(Op::Set_Member);
  Call(a, "s", "start");
  Call(a, "t", "start", {0.25});
  w.Do_Action(a.Bytes());
  Frames(w, 3);
  Asm b;
  Call(b, "s", "stop");
  b.Get("t").Push({"position"}).Op(Op::Get_Member).Op(Op::Trace);
  w.Do_Action(b.Bytes());
  Frames(w, 9);
  const auto [left, right] = Played(w, 12);
  // t plays three quarters of the sound (9 frames), s three frames before
  // it stops (the two a quarter turn apart: together 1.41 times as loud).
  EXPECT_EQ(traced(), "500\ncomplete\n");  // t's position at frame 4: 0.25 s in, and 3 frames on
  EXPECT_GT(Rms(left, 0, 3 * kFrame), 1.3 * Rms(left, 4 * kFrame, 2 * kFrame));
  EXPECT_NEAR(Rms(left, 4 * kFrame, 4 * kFrame), Rms(tone_), 0.02 * Rms(tone_));
  EXPECT_LT(Rms(left, 10 * kFrame), 1.0);
}

TEST_F(Script_Sound, A_Clips_Sound_Sets_Its_Timeline_Sounds_And_Stop_All_Ends_Them) {
  // A clip whose first frame starts the sound; the main timeline's script
  // halves the clip's volume; the third frame stops every sound.
  Swf_Writer w = Movie();
  Swf_Writer clip(100, 100, 12);
  Start(clip, 1);
  clip.Show_Frame();
  w.Sprite(2, clip);
  Place_Clip(w, "c");
  Asm a;
  New_Sound(a, "s", "c");
  Call(a, "s", "setVolume", {50});
  w.Do_Action(a.Bytes());
  Frames(w, 2);
  w.Do_Action(Asm().Op(Op::Stop_Sounds).Bytes());
  Frames(w, 6);
  const auto [left, right] = Played(w, 8);
  const double full = Rms(tone_, 0, 2 * kFrame);
  EXPECT_NEAR(Rms(left, 0, 2 * kFrame), 0.5 * full, 0.03 * full);
  EXPECT_LT(Rms(left, 3 * kFrame), 1.0);
}

// A streamed sweep of 12 frames (uncompressed, a block a frame) on the main
// timeline, whose sixth frame's script stops or moves the play head: a
// stopped timeline's stream ends; one sent elsewhere plays from there, in
// the frame the jump is shown in.
TEST_F(Script_Sound, A_Timelines_Stream_Stops_With_It_And_Starts_Again_Where_It_Goes) {
  const Samples sweep = Sweep(12 * kFrame, 44100);
  struct Case {
    const char* what;
    Asm script;
    long again_from;  // the frame whose block the sixth frame plays instead of its own, -1 for none
  };
  const Case cases[] = {
      {"stop()", std::move(Asm().Op(Op::Stop)), -1},
      {"gotoAndStop(3)", std::move(Asm().Long(Op::Goto_Frame, {2, 0}).Op(Op::Stop)), -1},
      {"gotoAndPlay(2)", std::move(Asm().Long(Op::Goto_Frame, {1, 0}).Op(Op::Play)), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Swf_Writer w(100, 100, 12);
    Bit_Writer head;
    head.U8(Format_Byte(3, 3, true, false));
    head.U8(Format_Byte(3, 3, true, false));
    head.U16(kFrame);
    w.Tag(kStreamHead, head.bytes());
    for (std::size_t f = 0; f < 12; ++f) {
      const Samples block(sweep.begin() + static_cast<long>(f * kFrame), sweep.begin() + static_cast<long>((f + 1) * kFrame));
      w.Tag(kStreamBlock, Little_Endian(block));
      if (f == 5) w.Do_Action(c.script.Bytes());
      w.Show_Frame();
    }
    const auto [left, right] = Played(w, 12);
    EXPECT_GT(Correlation_At(Samples(sweep.begin(), sweep.begin() + 5 * kFrame), left, 0), 0.99);
    if (c.again_from < 0) {
      EXPECT_LT(Rms(left, 7 * kFrame), 1.0);
    } else {
      const Samples again(sweep.begin() + c.again_from * static_cast<long>(kFrame),
                          sweep.begin() + (c.again_from + 4) * static_cast<long>(kFrame));
      const Match m = Best_Match(again, left, 4 * static_cast<long>(kFrame), 7 * static_cast<long>(kFrame));
      EXPECT_GT(m.correlation, 0.99);
      EXPECT_EQ(m.at, 5 * static_cast<long>(kFrame));
    }
  }
}

// loadSound: an MP3 file beside the movie loads (onLoad(true), its size,
// length and ID3 tag) and, streamed, plays; a network address fails as a file that
// cannot be read does.
TEST_F(Script_Sound, Load_Sound_Reads_Files_Beside_The_Movie_Only) {
  // The MP3 file with an ID3 tag (version 1) at its end.
  Byte_String mp3 = Read_File(Sound_File("sweep_44100_stereo.mp3"));
  Byte_String tag(128, 0);
  for (const auto& [at, text] : {std::pair<std::size_t, std::string>{0, "TAG"}, {3, "Sweep"}, {33, "Tivolda"}})
    std::copy(text.begin(), text.end(), tag.begin() + static_cast<long>(at));
  mp3.insert(mp3.end(), tag.begin(), tag.end());
  std::ofstream((dir_ / "music.mp3").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
  const Wav reference = Read_Wav(Read_File(Sound_File("sweep_44100_stereo.wav")));
  for (const char* address : {"music.mp3", "http://127.0.0.1/music.mp3", "../music.mp3"}) {
    SCOPED_TRACE(address);
    const bool readable = std::string(address) == "music.mp3";
    Swf_Writer w(100, 100, 12);
    Asm on_load;
    on_load.Get("ok").Op(Op::Trace);
    on_load.Get("s").Push({"getBytesTotal"}).Op(Op::Get_Member).Push({0}).Get("s").Push({"getBytesTotal"})
        .Op(Op::Call_Method).Op(Op::Trace).Op(Op::Pop);
    on_load.Get("s").Push({"duration"}).Op(Op::Get_Member).Push({100}).Op(Op::Greater).Op(Op::Trace);
    on_load.Get("s").Push({"id3"}).Op(Op::Get_Member).Push({"artist"}).Op(Op::Get_Member).Op(Op::Trace);
    Asm a;
    New_Sound(a, "s");
    a.Get("s").Push({"onLoad"}).Function("", {"ok"}, on_load).Op(Op::Set_Member);
    Call(a, "s", "loadSound", {address, true});
    w.Do_Action(a.Bytes());
    Frames(w, 24);
    const auto [left, right] = Played(w, 24);
    EXPECT_EQ(traced(), readable ? "true\n" + std::to_string(mp3.size()) + "\ntrue\nTivolda\n"
                                 : std::string("false\nundefined\nundefined\nundefined\n"));
    if (readable) {
      const Match m = Best_Match(Channel_Of(reference.samples, 2, 0), left, 0, 6 * static_cast<long>(kFrame));
      EXPECT_GT(m.correlation, 0.95);
    } else {
      EXPECT_LT(Rms(left), 1.0);
    }
  }
}

}  // namespace
}  // namespace tivolda::flash
