// Event sounds through the engine, mixed as a runner mixes them: where they
// start, every rate resampled, loops, in and out points, envelopes,
// volumes, pans and transforms, "no multiple" and "stop", the bound on
// voices, saturation, ADPCM and MP3 in the mix, and what ActionScript's
// Sound asks (start with offset and loops, position, duration, endings).
#include <gtest/gtest.h>

#include "sound_test_support.hpp"

namespace tivolda::flash {
namespace {

using namespace testing;

constexpr std::size_t kFrame = 3675;  // 44,100 / 12: one frame of a movie at 12 frames a second

TEST(Mixer, Starts_A_Sound_Where_It_Is_Started_At_Every_Rate) {
  for (std::uint8_t field = 0; field < 4; ++field) {
    const double rate = Rate_Of_Field(field);
    const Samples sweep = Sweep(static_cast<std::size_t>(rate / 4), rate);
    Engine_Run run;
    run.Advance(3 * kFrame);
    EXPECT_NE(run.engine.Start_Sound(Pcm_Sound(sweep, field), Sound_Info{}, 0), 0u);
    run.Advance(20000);
    const Samples want = To_Output_Rate(sweep, rate);
    const Match m = Best_Match(want, run.Channel(0), 3 * kFrame - 50, 3 * kFrame + 50);
    EXPECT_EQ(m.at, static_cast<long>(3 * kFrame)) << rate;
    EXPECT_GT(m.correlation, 0.99) << rate;
    EXPECT_EQ(run.Channel(0), run.Channel(1));  // a mono sound on both sides
    EXPECT_LT(Rms(run.Channel(0), 0, 3 * kFrame), 1.0);
    EXPECT_LT(Rms(run.Channel(0), 3 * kFrame + want.size() + 8), 1.0) << "silent once it ended";
  }
}

TEST(Mixer, Plays_Each_Loop_After_The_Last) {
  const Samples sweep = Sweep(4410, 44100);
  Engine_Run run;
  Sound_Info info;
  info.loops = 3;
  run.engine.Start_Sound(Pcm_Sound(sweep, 3), info, 0);
  run.Advance(20000);
  for (long loop = 0; loop < 3; ++loop) EXPECT_GT(Correlation_At(sweep, run.Channel(0), loop * 4410), 0.9999) << loop;
  EXPECT_LT(Rms(run.Channel(0), 3 * 4410), 1.0);
}

TEST(Mixer, Plays_From_The_In_Point_To_The_Out_Point) {
  // Points count 44,100ths of a second whatever the sound's rate.
  const Samples sweep = Sweep(11025, 22050);
  Engine_Run run;
  Sound_Info info;
  info.in_point = 4410;
  info.out_point = 8819;
  info.loops = 2;
  run.engine.Start_Sound(Pcm_Sound(sweep, 2), info, 0);
  run.Advance(20000);
  const Samples part(sweep.begin() + 2205, sweep.begin() + 4410);
  const Samples want = To_Output_Rate(part, 22050);
  EXPECT_GT(Correlation_At(want, run.Channel(0), 0), 0.99);
  EXPECT_GT(Correlation_At(want, run.Channel(0), 4410), 0.99);
  EXPECT_LT(Rms(run.Channel(0), 2 * 4410 + 4), 1.0);
}

TEST(Mixer, Follows_The_Envelope) {
  const Samples sine = Sine(44100, 441, 44100, 0.5);
  Engine_Run run;
  Sound_Info info;
  info.envelope = {{0, 32768, 0}, {44100, 0, 32768}};  // the left side fades out as the right fades in
  run.engine.Start_Sound(Pcm_Sound(sine, 3), info, 0);
  run.Advance(44100);
  const double full = Rms(sine);
  EXPECT_NEAR(Rms(run.Channel(0), 0, 441), full, full * 0.02);
  EXPECT_LT(Rms(run.Channel(1), 0, 441), full * 0.02);
  EXPECT_NEAR(Rms(run.Channel(0), 22050 - 220, 441), full / 2, full * 0.02);
  EXPECT_NEAR(Rms(run.Channel(1), 22050 - 220, 441), full / 2, full * 0.02);
  EXPECT_LT(Rms(run.Channel(0), 44100 - 441, 441), full * 0.02);
  EXPECT_NEAR(Rms(run.Channel(1), 44100 - 441, 441), full, full * 0.02);
}

TEST(Mixer, Applies_Volumes_Pans_And_Transforms) {
  struct Case {
    const char* what;
    void (*set)(Sound_Engine&);
    double left, right;
  };
  // Of the left input's level; the right input is at half of it.
  const Case cases[] = {
      {"as made", [](Sound_Engine&) {}, 1, 0.5},
      {"movie at half", [](Sound_Engine& e) { e.Set_Volume(0, 50); }, 0.5, 0.25},
      {"owner at half", [](Sound_Engine& e) { e.Set_Volume(7, 50); }, 0.5, 0.25},
      {"both at half", [](Sound_Engine& e) { e.Set_Volume(7, 50); e.Set_Volume(0, 50); }, 0.25, 0.125},
      {"another owner", [](Sound_Engine& e) { e.Set_Volume(8, 0); }, 1, 0.5},
      {"panned right", [](Sound_Engine& e) { e.Set_Pan(7, 100); }, 0, 0.5},
      {"panned half left", [](Sound_Engine& e) { e.Set_Pan(7, -50); }, 1, 0.25},
      {"swapped", [](Sound_Engine& e) { e.Set_Transform(7, {0, 100, 100, 0}); }, 0.5, 1},
      {"right into both", [](Sound_Engine& e) { e.Set_Transform(0, {0, 100, 0, 100}); }, 0.5, 0.5},
  };
  Samples stereo = Sine(8820, 441, 44100, 0.5, 2);
  for (std::size_t i = 1; i < stereo.size(); i += 2) stereo[i] = static_cast<std::int16_t>(stereo[i - 1] / 2);
  const double full = Rms(Channel_Of(stereo, 2, 0));
  for (const Case& c : cases) {
    Engine_Run run;
    c.set(run.engine);
    run.engine.Start_Sound(Pcm_Sound(stereo, 3, 2), Sound_Info{}, 7);
    run.Advance(8820);
    EXPECT_NEAR(Rms(run.Channel(0)), full * c.left, full * 0.01) << c.what;
    EXPECT_NEAR(Rms(run.Channel(1)), full * c.right, full * 0.01) << c.what;
  }
}

TEST(Mixer, Volume_And_Pan_Read_Back) {
  Engine_Run run;
  Sound_Engine& e = run.engine;
  EXPECT_EQ(e.Volume(3), 100);
  EXPECT_EQ(e.Pan(3), 0);
  e.Set_Volume(3, 40);
  e.Set_Pan(3, -30);
  EXPECT_EQ(e.Volume(3), 40);
  EXPECT_EQ(e.Pan(3), -30);
  EXPECT_EQ(e.Transform(3).ll, 100);
  EXPECT_EQ(e.Transform(3).rr, 70);
  e.Set_Transform(3, {50, 0, 0, 100});
  EXPECT_EQ(e.Pan(3), 50);
  EXPECT_EQ(e.Volume(0), 100);
}

TEST(Mixer, No_Multiple_And_Stop) {
  const Sound_Pointer sound = Pcm_Sound(Sine(4410, 441, 44100), 3);
  Engine_Run run;
  Sound_Info once;
  once.no_multiple = true;
  EXPECT_NE(run.engine.Start_Sound(sound, once, 0), 0u);
  EXPECT_EQ(run.engine.Start_Sound(sound, once, 0), 0u);
  EXPECT_NE(run.engine.Start_Sound(sound, Sound_Info{}, 0), 0u);
  EXPECT_EQ(run.engine.voice_count(), 2u);
  run.Advance(5000);
  EXPECT_NE(run.engine.Start_Sound(sound, once, 0), 0u);  // ended: it plays again
  Sound_Info stop;
  stop.stop = true;
  EXPECT_EQ(run.engine.Start_Sound(sound, stop, 0), 0u);
  EXPECT_FALSE(run.engine.Playing(sound.get()));
  run.Advance(100);
  EXPECT_LT(Rms(run.Channel(0), 5000), 1.0);
}

TEST(Mixer, Ends_The_Oldest_Beyond_Thirty_Two) {
  Engine_Run run;
  std::vector<std::uint64_t> voices;
  for (int i = 0; i < 40; ++i) voices.push_back(run.engine.Start_Sound(Pcm_Sound(Sine(44100, 441, 44100), 3), Sound_Info{}, 0));
  EXPECT_EQ(run.engine.voice_count(), 32u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(run.engine.Playing_Voice(voices[static_cast<std::size_t>(i)]), i >= 8) << i;
}

TEST(Mixer, Saturates_Instead_Of_Wrapping) {
  const Samples loud = Sine(4410, 441, 44100, 1.0);
  const Sound_Pointer sound = Pcm_Sound(loud, 3);
  Engine_Run run;
  for (int i = 0; i < 3; ++i) run.engine.Start_Sound(sound, Sound_Info{}, 0);
  run.Advance(4410);
  const Samples mixed = run.Channel(0);
  for (std::size_t i = 0; i < loud.size(); ++i) {
    const int want = std::clamp(3 * loud[i], -32768, 32767);
    ASSERT_EQ(mixed[i], want) << i;
  }
}

TEST(Mixer, Adpcm_And_Mp3_Sound_As_Their_Source) {
  const Wav reference = Read_Wav(Read_File(Sound_File("sweep_22050_stereo.wav")));
  const std::uint32_t count = static_cast<std::uint32_t>(reference.frames());
  struct Case {
    const char* what;
    Sound_Pointer sound;
    long most_delay;
  };
  const Case cases[] = {
      {"ADPCM", Make_Sound(Adpcm_Encode(reference.samples, 2, 4), 1, 2, true, true, count), 0},
      {"MP3", Make_Sound(Mp3_Data(Read_File(Sound_File("sweep_22050_stereo.mp3"))), 2, 2, true, true, count), 2400},
  };
  for (const Case& c : cases) {
    Engine_Run run;
    run.Advance(kFrame);
    run.engine.Start_Sound(c.sound, Sound_Info{}, 0);
    run.Advance(30000);
    for (int ch = 0; ch < 2; ++ch) {
      const Samples want = To_Output_Rate(Channel_Of(reference.samples, 2, ch), 22050);
      const Match m = Best_Match(want, run.Channel(ch), static_cast<long>(kFrame), static_cast<long>(kFrame) + c.most_delay);
      EXPECT_GT(m.correlation, 0.95) << c.what << " channel " << ch;
    }
  }
}

TEST(Mixer, Sound_Objects_Start_With_Offset_And_Loops_And_Hear_Their_End) {
  const Samples sweep = Sweep(22050, 22050);
  const Sound_Pointer sound = Pcm_Sound(sweep, 2);
  Engine_Run run;
  EXPECT_NEAR(*run.engine.Duration_ms(sound), 1000.0, 0.01);
  const std::uint64_t voice = run.engine.Play(sound, 0.5, 2, 9);  // from half a second in, twice
  ASSERT_NE(voice, 0u);
  EXPECT_NEAR(*run.engine.Position_ms(voice), 500, 0.1);
  run.Advance(11025);
  EXPECT_NEAR(*run.engine.Position_ms(voice), 750, 0.1);
  EXPECT_TRUE(run.engine.Take_Ended().empty());
  run.Advance(44100);
  const Samples second_half = To_Output_Rate(Samples(sweep.begin() + 11025, sweep.end()), 22050);
  EXPECT_GT(Correlation_At(second_half, run.Channel(0), 0), 0.99);
  EXPECT_GT(Correlation_At(second_half, run.Channel(0), 22050), 0.99);
  EXPECT_FALSE(run.engine.Position_ms(voice));
  const std::vector<Voice_End> ended = run.engine.Take_Ended();
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].id, voice);
  EXPECT_EQ(ended[0].owner, 9u);
  EXPECT_EQ(ended[0].sound, sound.get());
  EXPECT_NEAR(ended[0].position_ms, 1000, 0.1);
  EXPECT_TRUE(run.engine.Take_Ended().empty());
}

TEST(Mixer, Stops_By_Sound_By_Owner_And_All_Without_An_Ending) {
  const Sound_Pointer a = Pcm_Sound(Sine(44100, 441, 44100), 3), b = Pcm_Sound(Sine(44100, 882, 44100), 3);
  Engine_Run run;
  const std::uint64_t a1 = run.engine.Play(a, 0, 1, 1), a2 = run.engine.Play(a, 0, 1, 2), b1 = run.engine.Play(b, 0, 1, 1);
  run.engine.Stop_Sound(a.get(), Sound_Owner{1});
  EXPECT_FALSE(run.engine.Playing_Voice(a1));
  EXPECT_TRUE(run.engine.Playing_Voice(a2));
  run.engine.Stop_Owner(1);
  EXPECT_FALSE(run.engine.Playing_Voice(b1));
  EXPECT_TRUE(run.engine.Playing_Voice(a2));
  const std::uint64_t in_range = run.engine.Play(b, 0, 1, 0x200), beyond = run.engine.Play(b, 0, 1, 0x300);
  run.engine.Stop_Owners(0x100, 0x2FF);  // a layer's movie unloaded
  EXPECT_FALSE(run.engine.Playing_Voice(in_range));
  EXPECT_TRUE(run.engine.Playing_Voice(beyond));
  run.engine.Stop_All();
  EXPECT_EQ(run.engine.voice_count(), 0u);
  run.Advance(100);
  EXPECT_TRUE(run.engine.Take_Ended().empty());
}

// A movie holding sound 5 (a sine, exported as "click") and a main
// timeline with a StartSound of it in frame 1 and a stream in frames 2 and 3.
struct Sound_Movie {
  Byte_String data, block;
  Movie movie;
};

std::shared_ptr<const Movie> Make_Sound_Movie() {
  auto holder = std::make_shared<Sound_Movie>();
  holder->data = Little_Endian(Sine(4410, 441, 44100));
  holder->block = Little_Endian(Sine(3675, 882, 44100));
  auto sound = std::make_shared<Sound_Definition>();
  *sound = Sound_Definition{3, 3, true, false, 4410, Span{holder->data.data(), holder->data.size()}};
  holder->movie.characters[5] = std::shared_ptr<const Sound_Definition>(sound);
  holder->movie.exports["click"] = 5;
  holder->movie.main.frames.resize(3);
  Start_Sound start;
  start.sound = 5;
  holder->movie.main.frames[0].tags.emplace_back(start);
  Sound_Stream_Head head;
  head.format = 3;
  head.rate = 3;
  head.stereo = false;
  holder->movie.main.frames[1].tags.emplace_back(head);
  for (std::size_t f = 1; f < 3; ++f)
    holder->movie.main.frames[f].tags.emplace_back(Sound_Stream_Block{Span{holder->block.data(), holder->block.size()}});
  return std::shared_ptr<const Movie>(holder, &holder->movie);
}

TEST(Mixer, A_Timelines_Sound_Tags) {
  const std::shared_ptr<const Movie> movie = Make_Sound_Movie();
  Engine_Run run;
  for (std::size_t f = 0; f < 3; ++f) {
    for (const Control_Tag& tag : movie->main.frames[f].tags) Play_Sound_Tag(run.engine, movie, movie->main, 1, f, tag);
    run.Advance(kFrame);
  }
  const Samples sine = Sine(4410, 441, 44100), block = Sine(3675, 882, 44100);
  EXPECT_GT(Correlation_At(Samples(sine.begin(), sine.begin() + kFrame), run.Channel(0, 0, kFrame), 0), 0.9999);
  Samples both = run.Channel(0, kFrame, kFrame);
  for (std::size_t i = 0; i < both.size(); ++i)
    both[i] = static_cast<std::int16_t>(both[i] - (kFrame + i < sine.size() ? sine[kFrame + i] : 0));
  EXPECT_GT(Correlation_At(block, both, 0), 0.9999);  // the stream's first block beside the end of the sound
  EXPECT_GT(Correlation_At(block, run.Channel(0, 2 * kFrame, kFrame), 0), 0.9999);
}

TEST(Mixer, Button_Sounds_Play_On_Their_Transition) {
  const std::shared_ptr<const Movie> movie = Make_Sound_Movie();
  const Sound_Definition* sound = movie->Find<Sound_Definition>(5);
  Button button;
  button.sounds[2].sound = 5;
  Engine_Run run;
  EXPECT_EQ(run.engine.Button_Sound(movie, button, Button_Transition::Idle_To_Over_Up, 0), 0u);
  EXPECT_NE(run.engine.Button_Sound(movie, button, Button_Transition::Over_Up_To_Over_Down, 0), 0u);
  EXPECT_EQ(Sound_Of(movie, "click").get(), sound);
  EXPECT_EQ(Sound_Of(movie, "none"), nullptr);
  EXPECT_EQ(Sound_Of(movie, 6), nullptr);
}

}  // namespace
}  // namespace tivolda::flash
