// Streamed sound through the engine: blocks played in step with the
// timeline, jumps, stops, a block before its head, frames without blocks, a
// timeline that loops, ADPCM and MP3 blocks, and the stream's clock for the
// frame clock.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "mp3_frames.hpp"
#include "sound_test_support.hpp"

namespace tivolda::flash {
namespace {

using namespace testing;

constexpr double kFrameRate = 12;
constexpr std::size_t kFrame = 3675;  // output frames a movie frame lasts

// A timeline whose frames carry a stream: the head in `head_frame`, then
// for each frame its block, if it has one.
std::shared_ptr<const Sprite> Stream_Timeline(const Sound_Stream_Head& head, std::size_t head_frame,
                                              const std::vector<std::optional<Byte_String>>& blocks) {
  auto owned = std::make_shared<Owned_Timeline>();
  owned->blocks.reserve(blocks.size());
  owned->sprite.frames.resize(blocks.size());
  for (std::size_t f = 0; f < blocks.size(); ++f) {
    Frame& frame = owned->sprite.frames[f];
    if (f == head_frame) frame.tags.emplace_back(head);
    if (blocks[f]) {
      owned->blocks.push_back(*blocks[f]);
      frame.tags.emplace_back(Sound_Stream_Block{Span{owned->blocks.back().data(), owned->blocks.back().size()}});
    }
  }
  return std::shared_ptr<const Sprite>(owned, &owned->sprite);
}

Sound_Stream_Head Head(std::uint8_t format, std::uint8_t rate, bool stereo) {
  Sound_Stream_Head h;
  h.format = format;
  h.rate = h.playback_rate = rate;
  h.stereo = h.playback_stereo = stereo;
  return h;
}

// The frames of `s` (interleaved) that frame k of a timeline carries.
std::vector<Samples> Per_Frame(const Samples& s, int channels, double rate) {
  std::vector<Samples> out;
  const double per = rate / kFrameRate;
  const std::size_t frames = s.size() / static_cast<std::size_t>(channels);
  for (std::size_t k = 0;; ++k) {
    const auto from = static_cast<std::size_t>(std::lround(static_cast<double>(k) * per));
    const auto to = std::min(frames, static_cast<std::size_t>(std::lround(static_cast<double>(k + 1) * per)));
    if (from >= frames) break;
    out.emplace_back(s.begin() + static_cast<std::ptrdiff_t>(from * static_cast<std::size_t>(channels)),
                     s.begin() + static_cast<std::ptrdiff_t>(to * static_cast<std::size_t>(channels)));
  }
  return out;
}

std::vector<std::optional<Byte_String>> Pcm_Blocks(const Samples& s, int channels, double rate) {
  std::vector<std::optional<Byte_String>> blocks;
  for (const Samples& piece : Per_Frame(s, channels, rate)) blocks.emplace_back(Little_Endian(piece));
  return blocks;
}

// Plays frames [from, to) of the timeline, one movie frame of sound each.
void Play(Engine_Run& run, const std::shared_ptr<const Sprite>& timeline, std::size_t from, std::size_t to) {
  for (std::size_t f = from; f < to; ++f) {
    run.engine.Stream_Frame(1, timeline, f % timeline->frames.size(), kFrameRate);
    run.Advance(kFrame);
  }
}

const double kRate = 22050;

// A sweep of `seconds` in PCM blocks, one a frame, its head in `head_frame`.
struct Pcm_Stream {
  Samples sweep;
  std::vector<Samples> pieces;  // each frame's
  std::shared_ptr<const Sprite> timeline;
};

Pcm_Stream Make_Pcm_Stream(double seconds, std::size_t head_frame = 0, std::optional<std::size_t> without = {}) {
  Pcm_Stream s;
  s.sweep = Sweep(static_cast<std::size_t>(kRate * seconds), kRate);
  s.pieces = Per_Frame(s.sweep, 1, kRate);
  std::vector<std::optional<Byte_String>> blocks = Pcm_Blocks(s.sweep, 1, kRate);
  if (without) blocks[*without].reset();
  s.timeline = Stream_Timeline(Head(3, 2, false), head_frame, blocks);
  return s;
}

// How well the mix's movie frame `at` holds `piece`.
double Frame_Holds(const Engine_Run& run, const Samples& piece, std::size_t at) {
  return Correlation_At(To_Output_Rate(piece, kRate), run.Channel(0, at * kFrame, kFrame - 8), 0);
}

TEST(Stream, Plays_Its_Blocks_In_Step) {
  const Pcm_Stream s = Make_Pcm_Stream(2);
  const auto& timeline = s.timeline;
  Engine_Run run;
  Play(run, timeline, 0, timeline->frames.size());
  run.engine.Stream_Stop(1);  // the timeline stops on its last frame
  run.Advance(kFrame);
  EXPECT_GT(Correlation_At(To_Output_Rate(s.sweep, kRate), run.Channel(0), 0), 0.999);
  EXPECT_EQ(run.Channel(0), run.Channel(1));
  EXPECT_LT(Rms(run.Channel(0), timeline->frames.size() * kFrame), 1.0);
}

TEST(Stream, A_Jump_Starts_It_Again_And_A_Stop_Ends_It) {
  const Pcm_Stream s = Make_Pcm_Stream(2);
  Engine_Run run;
  Play(run, s.timeline, 0, 5);
  Play(run, s.timeline, 15, 18);  // gotoAndPlay(16)
  Samples from_15;
  for (std::size_t k = 15; k < 18; ++k) from_15.insert(from_15.end(), s.pieces[k].begin(), s.pieces[k].end());
  EXPECT_GT(Correlation_At(To_Output_Rate(from_15, kRate), run.Channel(0, 5 * kFrame, 3 * kFrame - 8), 0), 0.999);
  run.engine.Stream_Stop(1);  // stop()
  run.Advance(kFrame);
  EXPECT_LT(Rms(run.Channel(0), 8 * kFrame), 1.0);
  Play(run, s.timeline, 18, 19);  // play() again: on from where it stopped
  EXPECT_GT(Frame_Holds(run, s.pieces[18], 9), 0.999);
}

TEST(Stream, A_Block_Before_Its_Head_Is_Not_Played) {
  const Pcm_Stream s = Make_Pcm_Stream(1, 1);
  Engine_Run run;
  Play(run, s.timeline, 0, 4);
  EXPECT_LT(Rms(run.Channel(0), 0, kFrame), 1.0);
  EXPECT_GT(Frame_Holds(run, s.pieces[1], 1), 0.999);
}

TEST(Stream, A_Frame_Without_A_Block_Is_Silent_And_Keeps_Time) {
  const Pcm_Stream s = Make_Pcm_Stream(1, 0, 3);
  for (const bool told : {true, false}) {  // the frame without a block told to the engine, or not
    Engine_Run run;
    for (std::size_t f = 0; f < 6; ++f) {
      if (f != 3 || told) run.engine.Stream_Frame(1, s.timeline, f, kFrameRate);
      run.Advance(kFrame);
    }
    EXPECT_LT(Rms(run.Channel(0), 3 * kFrame + 4, kFrame - 8), 1.0) << told;
    EXPECT_GT(Frame_Holds(run, s.pieces[4], 4), 0.999) << told;
    EXPECT_EQ(*run.engine.Stream_Frames_Due(1), 1) << told;  // the sound is into the next frame
  }
}

TEST(Stream, Goes_On_From_The_First_Frame_When_The_Timeline_Loops) {
  const Pcm_Stream s = Make_Pcm_Stream(0.5);
  ASSERT_EQ(s.timeline->frames.size(), 6u);
  Engine_Run run;
  Play(run, s.timeline, 0, 12);
  const Samples want = To_Output_Rate(s.sweep, kRate);
  EXPECT_GT(Correlation_At(want, run.Channel(0), 0), 0.999);
  EXPECT_GT(Correlation_At(want, run.Channel(0), 6 * kFrame), 0.999);
}

TEST(Stream, Stop_All_Ends_It_Until_Its_Next_Frame) {
  const Pcm_Stream s = Make_Pcm_Stream(1);
  Engine_Run run;
  Play(run, s.timeline, 0, 2);
  run.engine.Stop_All();
  run.Advance(kFrame);
  EXPECT_LT(Rms(run.Channel(0), 2 * kFrame), 1.0);
  Play(run, s.timeline, 2, 4);  // the timeline played on: its stream goes on with the next frame
  // (blocks of 1,837 and 1,838 frames: within a frame of the movie's time)
  EXPECT_GT(Frame_Holds(run, s.pieces[3], 4), 0.99);
}

TEST(Stream, Adpcm_And_Mp3_Blocks) {
  const Wav reference = Read_Wav(Read_File(Sound_File("sweep_44100_stereo.wav")));
  const double rate = reference.rate;
  // ADPCM: each block its own ADPCM data.
  std::vector<std::optional<Byte_String>> adpcm;
  for (const Samples& piece : Per_Frame(reference.samples, 2, rate)) adpcm.emplace_back(Adpcm_Encode(piece, 2, 5));
  // MP3: lame's frames dealt to the blocks so that each block's sound ends
  // no earlier than its frame; each block leads with its sample count and
  // seek samples.
  const Byte_String mp3 = Read_File(Sound_File("sweep_44100_stereo.mp3"));
  std::vector<std::optional<Byte_String>> mp3_blocks;
  std::size_t decoded = 0;
  Byte_String block{0, 0, 0, 0};
  for (Mp3_Frame_Walker w(Span{mp3.data(), mp3.size()}); const auto frame = w.Next();) {
    block.insert(block.end(), frame->bytes.data, frame->bytes.data + frame->bytes.size);
    decoded += static_cast<std::size_t>(frame->header.samples);
    if (decoded >= static_cast<std::size_t>(std::lround((mp3_blocks.size() + 1) * rate / kFrameRate))) {
      mp3_blocks.push_back(block);
      block = {0, 0, 0, 0};
    }
  }
  if (block.size() > 4) mp3_blocks.push_back(block);
  struct Case {
    const char* what;
    std::uint8_t format;
    std::vector<std::optional<Byte_String>> blocks;
    long most_delay;
  };
  const Case cases[] = {{"ADPCM", 1, adpcm, 0}, {"MP3", 2, mp3_blocks, 2400}};
  for (const Case& c : cases) {
    const auto timeline = Stream_Timeline(Head(c.format, 3, true), 0, c.blocks);
    Engine_Run run;
    Play(run, timeline, 0, timeline->frames.size() + 2);
    for (int ch = 0; ch < 2; ++ch) {
      const Match m = Best_Match(Channel_Of(reference.samples, 2, ch), run.Channel(ch), 0, c.most_delay);
      EXPECT_GT(m.correlation, 0.95) << c.what << " channel " << ch;
    }
  }
}

TEST(Stream, Tells_The_Frame_Clock_Where_The_Sound_Is) {
  const Pcm_Stream s = Make_Pcm_Stream(2);
  const auto& timeline = s.timeline;
  Engine_Run run;
  EXPECT_FALSE(run.engine.Frames_To_Run());  // no stream: the frame clock's own pace
  EXPECT_FALSE(run.engine.Stream_Frames_Due(1));
  run.engine.Stream_Frame(1, timeline, 0, kFrameRate);
  EXPECT_EQ(*run.engine.Stream_Frames_Due(1), 0);
  run.Advance(3 * kFrame + 100);  // the pictures fell behind by three frames
  EXPECT_EQ(*run.engine.Stream_Frames_Due(1), 3);
  EXPECT_EQ(run.engine.Frames_To_Run(), std::optional<int>(3));
  for (std::size_t f = 1; f <= 3; ++f) run.engine.Stream_Frame(1, timeline, f, kFrameRate);
  EXPECT_EQ(*run.engine.Stream_Frames_Due(1), 0);
  EXPECT_EQ(run.engine.Frames_To_Run(), std::optional<int>(1));
  for (std::size_t f = 4; f <= 6; ++f) run.engine.Stream_Frame(1, timeline, f, kFrameRate);  // ahead of the sound
  EXPECT_EQ(*run.engine.Stream_Frames_Due(1), -3);
  EXPECT_EQ(run.engine.Frames_To_Run(), std::optional<int>(0));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the output took nothing meanwhile
  EXPECT_FALSE(run.engine.Frames_To_Run());
  // The sound went on whole.
  run.Advance(21 * kFrame);
  EXPECT_GT(Correlation_At(To_Output_Rate(s.sweep, kRate), run.Channel(0), 0), 0.99);
}

TEST(Stream, Timelines_Without_A_Stream_Or_Without_An_Output) {
  const Samples sweep = Sweep(static_cast<std::size_t>(kRate), kRate);
  Engine_Run run;
  Sprite plain;
  plain.frames.resize(3);
  const auto none = std::shared_ptr<const Sprite>(std::make_shared<Sprite>(plain));
  run.engine.Stream_Frame(1, none, 0, kFrameRate);
  EXPECT_EQ(run.engine.voice_count(), 0u);
  EXPECT_FALSE(run.engine.Stream_Frames_Due(1));
  // A head of a coding that is not played.
  const auto nelly = Stream_Timeline(Head(6, 2, false), 0, Pcm_Blocks(sweep, 1, kRate));
  run.engine.Stream_Frame(1, nelly, 0, kFrameRate);
  EXPECT_EQ(run.engine.voice_count(), 0u);
  Sound_Engine silent(nullptr);
  const auto timeline = Stream_Timeline(Head(3, 2, false), 0, Pcm_Blocks(sweep, 1, kRate));
  silent.Stream_Frame(1, timeline, 0, kFrameRate);
  EXPECT_EQ(silent.voice_count(), 1u);
  EXPECT_FALSE(silent.Stream_Frames_Due(1));
  EXPECT_FALSE(silent.Frames_To_Run());
}

}  // namespace
}  // namespace tivolda::flash
