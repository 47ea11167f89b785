// A bounded random-input driver for the sound fuzz target, for the test
// run: mutates sound definitions and streams of every coding (PCM of each
// width, SWF ADPCM of each code size from the tests' encoder, MP3 from the
// sounds lame made at build time) for a number of rounds or seconds,
// whichever ends first. Deterministic for a given seed.
//   sound_fuzz [rounds] [seconds] [seed]
#include <cstdint>
#include <vector>

#include "bounded_fuzzing.hpp"
#include "sound_test_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using tivolda::flash::testing::Adpcm_Encode;
using tivolda::flash::testing::Byte_String;
using tivolda::flash::testing::Little_Endian;
using tivolda::flash::testing::Mp3_Data;
using tivolda::flash::testing::Read_File;
using tivolda::flash::testing::Sine;
using tivolda::flash::testing::Sound_File;
using tivolda::fuzzing::Random;

constexpr std::size_t kHeader = 7;

Byte_String Input(int kind, int format, int rate, bool sixteen, bool stereo, std::uint32_t count, int flags,
                  const Byte_String& data) {
  Byte_String in{static_cast<std::uint8_t>(kind),
                 static_cast<std::uint8_t>(format << 4 | rate << 2 | (sixteen ? 2 : 0) | (stereo ? 1 : 0)),
                 static_cast<std::uint8_t>(count),
                 static_cast<std::uint8_t>(count >> 8),
                 static_cast<std::uint8_t>(count >> 16),
                 static_cast<std::uint8_t>(count >> 24),
                 static_cast<std::uint8_t>(flags)};
  in.insert(in.end(), data.begin(), data.end());
  return in;
}

std::vector<Byte_String> Seeds() {
  std::vector<Byte_String> seeds;
  for (const int kind : {0, 1}) {
    const Byte_String pcm16 = Little_Endian(Sine(600, 441, 11025, 0.5, 2));
    seeds.push_back(Input(kind, 3, 1, true, true, 600, 0x0F, pcm16));
    Byte_String pcm8;
    for (std::size_t i = 1; i < pcm16.size(); i += 2) pcm8.push_back(static_cast<std::uint8_t>(pcm16[i] + 128));
    seeds.push_back(Input(kind, 0, 0, false, false, 0, 0x14, pcm8));
    for (int bits = 2; bits <= 5; ++bits)
      seeds.push_back(Input(kind, 1, 2, true, bits % 2 == 0, 5000, bits, Adpcm_Encode(Sine(5000, 441, 22050, 0.5, bits % 2 == 0 ? 2 : 1), bits % 2 == 0 ? 2 : 1, bits)));
    for (const char* name : {"sweep_22050_mono.mp3", "sweep_44100_stereo.mp3", "sweep_8000_mono.mp3"}) {
      Byte_String mp3 = Read_File(Sound_File(name));
      mp3.resize(std::min<std::size_t>(mp3.size(), 3000));
      // A stream's blocks lead with a sample count and seek samples; a definition with seek samples.
      const Byte_String data = kind == 0 ? Mp3_Data(mp3) : Mp3_Data(Mp3_Data(mp3, 0), 576);
      seeds.push_back(Input(kind, 2, 3, true, true, 20000, kind == 0 ? 0x07 : 0x83, data));
    }
  }
  return seeds;
}

using tivolda::fuzzing::Byte_Edit;

// Mostly the data; now and then the format, the counts and the flags.
const tivolda::fuzzing::Byte_Mutation kMutation{
    {Byte_Edit::Flip_Bit, Byte_Edit::Flip_Bit, Byte_Edit::Interesting_Byte, Byte_Edit::Random_Byte,
     Byte_Edit::Erase_Run, Byte_Edit::Insert_From_Seed, Byte_Edit::Insert_From_Seed, Byte_Edit::Truncate},
    3, kHeader, 6, 16, 256, 16384, {0x00, 0x01, 0x7F, 0x80, 0xE0, 0xF3, 0xFB, 0xFE, 0xFF}};

Byte_String Mutate(Byte_String s, const std::vector<Byte_String>& seeds, Random& r) {
  return tivolda::fuzzing::Mutate_Bytes(std::move(s), seeds, r, kMutation);
}

}  // namespace

int main(int argc, char** argv) {
  return tivolda::fuzzing::Run_Bounded("sound_fuzz", argc, argv, {100000, 256, 64}, Seeds(), Mutate,
                                       [](const Byte_String& input, Random&) {
                                         LLVMFuzzerTestOneInput(input.data(), input.size());
                                       });
}
