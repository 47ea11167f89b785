// flashrun's --audio: movies made in code with sounds of known content,
// played by the runner, the WAV it writes read back: event sounds at the
// frames that start them, their loops, each coding, a streamed sound in
// step with the frames, a button's sound on the press of the input file.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "mp3_frames.hpp"
#include "runner_sound_support.hpp"

namespace tivolda::flash {
namespace {

using namespace testing;
using swf::testing::Bit_Writer;
using swf::testing::Button_Desc;
using swf::testing::Color;
using swf::testing::Swf_Writer;
namespace fs = std::filesystem;

TEST_F(Runner_Sound, Event_Sounds_Start_At_Their_Frame_And_Loop) {
  const Samples sweep = Sweep(4410, 22050);
  Swf_Writer w(100, 100, 12);
  Define_Sound(w, 1, Format_Byte(3, 2, true, false), 4410, Little_Endian(sweep));
  Sound_Info twice;
  twice.loops = 2;
  w.Show_Frame().Show_Frame();
  Start(w, 1, twice);
  for (int f = 3; f <= 12; ++f) w.Show_Frame();
  const auto [left, right] = Played(w, 12);
  const Samples want = To_Output_Rate(sweep, 22050);
  EXPECT_LT(Rms(left, 0, 2 * kFrame), 1.0);
  const Match first = Best_Match(want, left, 2 * kFrame - 100, 2 * kFrame + 100);
  EXPECT_EQ(first.at, static_cast<long>(2 * kFrame));
  EXPECT_GT(first.correlation, 0.99);
  EXPECT_GT(Correlation_At(want, left, 2 * kFrame + 8820), 0.99);
  EXPECT_LT(Rms(left, 2 * kFrame + 2 * 8820 + 4), 1.0);
  EXPECT_EQ(left, right);
}

TEST_F(Runner_Sound, Every_Coding_Sounds_As_Its_Source) {
  const Wav reference = Read_Wav(Read_File(Sound_File("sweep_22050_stereo.wav")));
  const auto count = static_cast<std::uint32_t>(reference.frames());
  struct Case {
    const char* what;
    std::uint8_t format;
    Byte_String data;
    long most_delay;
  };
  const Case cases[] = {
      {"PCM", 3, Little_Endian(reference.samples), 0},
      {"ADPCM", 1, Adpcm_Encode(reference.samples, 2, 4), 0},
      {"MP3", 2, Mp3_Data(Read_File(Sound_File("sweep_22050_stereo.mp3"))), 2400},
  };
  for (const Case& c : cases) {
    Swf_Writer w(100, 100, 12);
    Define_Sound(w, 7, Format_Byte(c.format, 2, true, true), count, c.data);
    w.Show_Frame();
    Start(w, 7);
    for (int f = 2; f <= 8; ++f) w.Show_Frame();
    const auto played = Played(w, 8);
    for (int ch = 0; ch < 2; ++ch) {
      const Samples want = To_Output_Rate(Channel_Of(reference.samples, 2, ch), 22050);
      const Match m = Best_Match(want, played[static_cast<std::size_t>(ch)], static_cast<long>(kFrame),
                                 static_cast<long>(kFrame) + c.most_delay);
      EXPECT_GT(m.correlation, 0.95) << c.what << " channel " << ch;
    }
  }
}

TEST_F(Runner_Sound, A_Stream_In_Step_With_Its_Frames) {
  const Wav reference = Read_Wav(Read_File(Sound_File("sweep_44100_stereo.wav")));
  const Byte_String mp3 = Read_File(Sound_File("sweep_44100_stereo.mp3"));
  Swf_Writer w(100, 100, 12);
  Bit_Writer head;
  head.U8(Format_Byte(0, 3, true, true));
  head.U8(Format_Byte(2, 3, true, true));
  head.U16(kFrame);
  head.U16(0);  // latency seek
  w.Tag(kStreamHead, head.bytes());
  // lame's frames dealt to the frames, each block's sound ending no earlier than its frame.
  std::size_t decoded = 0, frames = 0;
  Byte_String block{0, 0, 0, 0};
  for (Mp3_Frame_Walker walker(Span{mp3.data(), mp3.size()}); const auto frame = walker.Next();) {
    block.insert(block.end(), frame->bytes.data, frame->bytes.data + frame->bytes.size);
    decoded += static_cast<std::size_t>(frame->header.samples);
    if (decoded >= (frames + 1) * kFrame) {
      w.Tag(kStreamBlock, block).Show_Frame();
      block = {0, 0, 0, 0};
      ++frames;
    }
  }
  w.Tag(kStreamBlock, block).Show_Frame();
  w.Show_Frame().Show_Frame();
  const auto played = Played(w, static_cast<int>(frames + 3));
  for (int ch = 0; ch < 2; ++ch) {
    const Match m = Best_Match(Channel_Of(reference.samples, 2, ch), played[static_cast<std::size_t>(ch)], 0, 2400);
    EXPECT_GT(m.correlation, 0.95) << "channel " << ch;
  }
}

TEST_F(Runner_Sound, A_Button_Sounds_When_Pressed) {
  const Samples sine = Sine(4410, 441, 44100);
  Swf_Writer w(100, 100, 12);
  w.Background({255, 255, 255});
  w.Rectangle(1, 1, 0, 0, 100, 100, Color{255, 0, 0});
  Button_Desc b;
  b.records = {{1 | 2 | 4 | 8, 1, 1, {}, {}, {}, {}}};
  w.Button(10, b);
  Define_Sound(w, 2, Format_Byte(3, 3, true, false), 4410, Little_Endian(sine));
  Bit_Writer sounds;
  sounds.U16(10);
  for (int transition = 0; transition < 4; ++transition) {
    sounds.U16(transition == 2 ? 2 : 0);  // on the press (OverUpToOverDown) only
    if (transition == 2) Put_Info(sounds, Sound_Info{});
  }
  w.Tag(kDefineButtonSound, sounds.bytes());
  w.Place(1, 10, 0, 0).Show_Frame();
  for (int f = 2; f <= 6; ++f) w.Show_Frame();
  const auto [left, right] = Played(w, 6, "wait\nmouse_move 50 50\nwait\nmouse_down 50 50\nwait\nmouse_up 50 50\n");
  EXPECT_LT(Rms(left, 0, 2 * kFrame), 1.0);  // rolling over has no sound
  EXPECT_GT(Correlation_At(sine, left, 2 * kFrame), 0.9999);
  EXPECT_LT(Rms(left, 2 * kFrame + 4410 + 4), 1.0);  // the release has none either
}

}  // namespace
}  // namespace tivolda::flash
