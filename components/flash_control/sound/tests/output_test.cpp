// The sound outputs: the WAV file a runner writes, the clocked output, the
// sound thread of the device (waveOut in the Windows tree, under Wine's
// silent device) and without one, and the engine starting its output on
// the first sound and stopping it when the movie is unloaded.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <thread>

#include "sound_test_support.hpp"

namespace tivolda::flash {
namespace {

using namespace testing;

// Counts up, one step a sample: what it gave is known.
class Ramp final : public Sound_Source {
 public:
  void Mix(std::int16_t* out, std::size_t frames) override {
    for (std::size_t i = 0; i < frames * 2; ++i) out[i] = static_cast<std::int16_t>(next_++);
    calls_ += 1;
  }
  int calls() const { return calls_.load(); }

 private:
  std::uint16_t next_ = 0;
  std::atomic<int> calls_{0};
};

std::filesystem::path Temporary(const char* name) {
  return std::filesystem::temp_directory_path() / (std::string("tivolda_sound_") + name);
}

TEST(Wav_File_Output, Is_Whole_After_Every_Advance) {
  const std::filesystem::path path = Temporary("out.wav");
  Ramp ramp;
  {
    Wav_File_Output wav(path.u8string());
    ASSERT_TRUE(wav.ok());
    wav.Advance(100);  // before the first sound: silence
    wav.Start(ramp);
    wav.Advance(5000);
    const Wav w = Read_Wav(Read_File(path.string()));
    EXPECT_EQ(w.rate, 44100);
    EXPECT_EQ(w.channels, 2);
    ASSERT_EQ(w.frames(), 5100u);
    for (std::size_t i = 0; i < 200; ++i) ASSERT_EQ(w.samples[i], 0);
    for (std::size_t i = 0; i < 10000; ++i) ASSERT_EQ(w.samples[200 + i], static_cast<std::int16_t>(i));
    EXPECT_EQ(wav.Frames_Taken(), 5100u);
  }
  std::filesystem::remove(path);
  EXPECT_FALSE(Wav_File_Output((Temporary("no such folder") / "x.wav").u8string()).ok());
}

// Waits up to five seconds for `done`.
template <typename Done>
bool Eventually(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(Sound_Thread, Takes_Sound_Until_Stopped_With_A_Device_And_Without) {
  for (const bool device : {true, false}) {
    const std::unique_ptr<Sound_Output> output = device ? Make_Device_Sound_Output() : Make_Silent_Sound_Output();
    Ramp ramp;
    output->Start(ramp);
    output->Start(ramp);  // again: nothing more
    EXPECT_TRUE(Eventually([&] { return output->Frames_Taken() >= 44100 / 5; })) << device;
    EXPECT_LE(output->Queued_Frames(), std::size_t{44100});
    output->Stop();
    const int calls = ramp.calls();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ramp.calls(), calls) << "no call once stopped";
    if (!device) {
      EXPECT_FALSE(output->Audible());
    }
  }
}

class Watched_Output final : public Clocked_Sound_Output {
 public:
  void Start(Sound_Source& source) override {
    ++starts;
    Clocked_Sound_Output::Start(source);
  }
  void Stop() override {
    ++stops;
    Clocked_Sound_Output::Stop();
  }
  int starts = 0, stops = 0;
};

TEST(Sound_Engine, Starts_Its_Output_On_The_First_Sound_And_Stops_It_On_Unload) {
  Watched_Output output;
  {
    Sound_Engine engine(&output);
    const Sound_Pointer sound = Pcm_Sound(Sine(441, 441, 44100), 3);
    EXPECT_EQ(output.starts, 0);
    engine.Set_Volume(0, 50);
    EXPECT_EQ(output.starts, 0);
    engine.Start_Sound(sound, Sound_Info{}, 0);
    engine.Start_Sound(sound, Sound_Info{}, 0);
    EXPECT_EQ(output.starts, 1);
    output.Advance(100);
    EXPECT_GT(engine.frames_mixed(), 0u);
    engine.Unload();
    EXPECT_EQ(output.stops, 1);
    EXPECT_EQ(engine.voice_count(), 0u);
    EXPECT_EQ(engine.Volume(0), 100);
    engine.Start_Sound(sound, Sound_Info{}, 0);  // the next movie
    EXPECT_EQ(output.starts, 2);
  }
  EXPECT_EQ(output.stops, 2);  // and when the engine ends
}

// Whether the machine has a sound device, when the test run says
// (TIVOLDA_SOUND_DEVICE 1 or 0): the Windows tree plays through waveOut, on
// Wine's silent device or on none.
TEST(Sound_Thread, Plays_On_The_Device_When_There_Is_One) {
  const char* expected = std::getenv("TIVOLDA_SOUND_DEVICE");
  if (expected == nullptr) GTEST_SKIP() << "TIVOLDA_SOUND_DEVICE not set";
  const std::unique_ptr<Sound_Output> output = Make_Device_Sound_Output();
  Ramp ramp;
  output->Start(ramp);
  EXPECT_EQ(output->Audible(), std::string(expected) == "1");
  EXPECT_TRUE(Eventually([&] { return output->Frames_Taken() >= 44100 / 5; }));
  output->Stop();
}

TEST(Sound_Engine, Plays_On_The_Device_Thread) {
  const std::unique_ptr<Sound_Output> output = Make_Device_Sound_Output();
  Sound_Engine engine(output.get());
  Sound_Info info;
  info.loops = 100;
  const Sound_Pointer sound = Pcm_Sound(Sine(4410, 441, 44100), 3);
  for (int i = 0; i < 8; ++i) engine.Start_Sound(sound, info, 0);
  EXPECT_TRUE(Eventually([&] { return engine.frames_mixed() >= 44100 / 5; }));
  engine.Stop_All();
  engine.Unload();
}

}  // namespace
}  // namespace tivolda::flash
