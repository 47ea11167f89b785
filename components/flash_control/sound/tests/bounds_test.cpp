// What bad or hostile sounds cannot do: a million tiny sounds, sounds too
// long to keep, a cache held to its bound, lying counts, damaged data of
// every coding, streams of blocks that give nothing.
#include <gtest/gtest.h>

#include "sound_test_support.hpp"

namespace tivolda::flash {
namespace {

using namespace testing;

TEST(Bounds, A_Million_Tiny_Sounds) {
  struct Many {
    Byte_String data{0x00, 0x40};
    std::vector<Sound_Definition> sounds;
  };
  auto many = std::make_shared<Many>();
  many->sounds.resize(1000000, Sound_Definition{3, 3, true, false, 1, Span{many->data.data(), 2}});
  Engine_Run run;
  for (std::size_t i = 0; i < many->sounds.size(); ++i) {
    run.engine.Start_Sound(Sound_Pointer(many, &many->sounds[i]), Sound_Info{}, i % 7);
    if (i % 1000 == 0) {
      run.mixed.clear();
      run.Advance(16);
      ASSERT_LE(run.engine.voice_count(), 32u);
      ASSERT_LE(run.engine.cached_bytes(), Sound_Cache_Limits{}.bytes);
    }
  }
  EXPECT_LE(run.engine.Take_Ended().size(), Sound_Limits{}.ended);
}

TEST(Bounds, The_Cache_Keeps_To_Its_Bound_And_Long_Sounds_Play_Whole) {
  Sound_Limits limits;
  limits.cache = {1 << 20, 1 << 18, 64};  // 1 MiB, sounds up to 256 KiB kept
  Clocked_Sound_Output output;
  Sound_Engine engine(&output, limits);
  std::vector<Sound_Pointer> sounds;
  for (int i = 0; i < 12; ++i) sounds.push_back(Pcm_Sound(Sine(100000, 300 + 50 * i, 44100), 3));  // 200 KB each
  Samples out(2 * 4096);
  for (const Sound_Pointer& s : sounds) {
    engine.Start_Sound(s, Sound_Info{}, 0);
    engine.Mix(out.data(), 4096);
    EXPECT_LE(engine.cached_bytes(), std::size_t{1} << 20);
  }
  // Longer than a kept sound may be: read by its voice alone, loops and in point too.
  const Samples sweep = Sweep(300000, 44100);
  Clocked_Sound_Output o2;
  Sound_Engine e2(&o2, limits);
  Sound_Info info;
  info.in_point = 100000;
  info.loops = 2;
  e2.Start_Sound(Pcm_Sound(sweep, 3), info, 0);
  EXPECT_LT(e2.cached_bytes(), std::size_t{1} << 18);
  Samples mixed(2 * 420000);
  e2.Mix(mixed.data(), 420000);
  const Samples tail(sweep.begin() + 100000, sweep.end());
  const Samples left = Channel_Of(mixed, 2, 0);
  EXPECT_GT(Correlation_At(tail, left, 0), 0.9999);
  EXPECT_GT(Correlation_At(tail, left, 200000), 0.9999);
}

// An MP3 sound read by its voice alone goes back to its start for each
// loop: the decoder starts afresh.
TEST(Bounds, A_Long_Mp3_Loops_Through_Its_Own_Decoder) {
  const Wav reference = Read_Wav(Read_File(Sound_File("sweep_44100_mono.wav")));
  Sound_Limits limits;
  limits.cache.sound_bytes = 0;  // nothing kept
  Engine_Run::Kept output;
  Sound_Engine engine(&output, limits);
  Sound_Info info;
  info.loops = 3;
  const Sound_Pointer sound = Make_Sound(Mp3_Data(Read_File(Sound_File("sweep_44100_mono.mp3"))), 2, 3, true, false,
                                         static_cast<std::uint32_t>(reference.frames()));
  engine.Start_Sound(sound, info, 0);
  EXPECT_EQ(engine.cached_bytes(), 0u + 256);  // only what knowing the sound costs
  output.Advance(4 * reference.frames());
  const Samples left = Channel_Of(output.mixed, 2, 0);
  const Samples middle(reference.samples.begin() + 5000, reference.samples.begin() + 15000);
  const Match first = Best_Match(middle, left, 5000, 5000 + 2400);
  ASSERT_GT(first.correlation, 0.97);
  for (long loop = 1; loop < 3; ++loop)
    EXPECT_GT(Correlation_At(middle, left, first.at + loop * static_cast<long>(reference.frames())), 0.97) << loop;
}

TEST(Bounds, Lying_Counts_And_Damaged_Data_Of_Every_Coding) {
  const Byte_String mp3 = Read_File(Sound_File("sweep_44100_stereo.mp3"));
  Byte_String noise(20000);
  std::uint32_t x = 12345;
  for (std::uint8_t& b : noise) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  Byte_String damaged_mp3 = mp3;
  for (std::size_t i = 100; i < damaged_mp3.size(); i += 37) damaged_mp3[i] ^= 0x5A;
  Byte_String mixed_rates = Mp3_Data(mp3);
  const Byte_String other = Read_File(Sound_File("sweep_22050_mono.mp3"));
  mixed_rates.insert(mixed_rates.end(), other.begin(), other.end());
  const Sound_Pointer sounds[] = {
      Make_Sound(noise, 1, 3, true, true, 0xFFFFFFFFu),
      Make_Sound(noise, 2, 3, true, true, 0xFFFFFFFFu),
      Make_Sound(Mp3_Data(damaged_mp3), 2, 3, true, true, 0xFFFFFFFFu),
      Make_Sound(Byte_String(mp3.begin(), mp3.begin() + 1000), 2, 3, true, true, 44100),
      Make_Sound(mixed_rates, 2, 3, true, true, 0),
      Make_Sound(noise, 0, 0, false, false, 0xFFFFFFFFu),
      Make_Sound(Byte_String{0xFF}, 1, 3, true, true, 100),
      Make_Sound(Byte_String{}, 3, 3, true, true, 100),
  };
  for (const Sound_Pointer& s : sounds) {
    Engine_Run run;
    run.engine.Start_Sound(s, Sound_Info{}, 0);
    run.engine.Play(s, 1e300, 1000000000, 0);
    run.Advance(44100);
    if (const std::optional<double> d = run.engine.Duration_ms(s)) {
      EXPECT_LT(*d, 1000.0 * 60);
    }
  }
  // Mixed streams keep the first frame's rate.
  const std::unique_ptr<Pcm_Reader> r = Open_Sound_Reader(*sounds[4]);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->rate(), 44100);
}

TEST(Bounds, A_Looping_Stream_Of_Blocks_That_Give_Nothing_Ends) {
  Byte_String junk(300, 0xFF);
  auto owned = std::make_shared<Owned_Timeline>();
  owned->blocks.assign(4, junk);
  owned->sprite.frames.resize(4);
  Sound_Stream_Head head;
  head.format = 2;
  head.rate = 3;
  owned->sprite.frames[0].tags.emplace_back(head);
  for (std::size_t f = 0; f < 4; ++f)
    owned->sprite.frames[f].tags.emplace_back(Sound_Stream_Block{Span{owned->blocks[f].data(), junk.size()}});
  const std::shared_ptr<const Sprite> timeline(owned, &owned->sprite);
  Engine_Run run;
  for (std::size_t f = 0; f < 12; ++f) {
    run.engine.Stream_Frame(1, timeline, f % 4, 12);
    run.Advance(3675);
  }
  EXPECT_LT(Rms(run.Channel(0)), 1.0);
  // ADPCM blocks of a lone byte, and PCM ones of none.
  for (const std::uint8_t format : {1, 3}) {
    head.format = format;
    owned->sprite.frames[0].tags[0] = head;
    for (Byte_String& b : owned->blocks) b.assign(format == 1 ? 1 : 0, 0x80);
    for (std::size_t f = 0; f < 4; ++f)
      owned->sprite.frames[f].tags[f == 0 ? 1 : 0] =
          Sound_Stream_Block{Span{owned->blocks[f].data(), owned->blocks[f].size()}};
    Engine_Run again;
    for (std::size_t f = 0; f < 12; ++f) {
      again.engine.Stream_Frame(1, timeline, f % 4, 12);
      again.Advance(3675);
    }
  }
}

}  // namespace
}  // namespace tivolda::flash
