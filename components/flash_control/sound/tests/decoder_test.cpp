// The decoders: uncompressed samples in every width and byte order, SWF
// ADPCM of every code size against the tests' encoder, MP3 frame headers
// and the platform's decoding of lame's files at every rate.
#include <gtest/gtest.h>

#include "mp3_frames.hpp"
#include "mp3_reader.hpp"
#include "pcm_reader.hpp"
#include "sound_test_support.hpp"

namespace tivolda::flash {
namespace {

using namespace testing;

Samples Read_All(Pcm_Reader& r) {
  Samples s(r.length() * static_cast<std::size_t>(r.channels()));
  std::size_t at = 0;
  while (const std::size_t n = r.Read(s.data() + at * static_cast<std::size_t>(r.channels()), 1000)) at += n;
  EXPECT_EQ(at, r.length());
  return s;
}

TEST(Pcm_Reader, Reads_Every_Width_And_Byte_Order) {
  struct Case {
    std::uint8_t format;
    bool sixteen_bit, stereo;
    Byte_String data;
    Samples expected;
  };
  const Case cases[] = {
      {3, false, false, {0x00, 0x80, 0xFF}, {-32768, 0, 32512}},
      {0, false, true, {0x80, 0x40, 0xC0, 0x80}, {0, -16384, 16384, 0}},
      {3, true, false, {0x34, 0x12, 0x00, 0x80}, {0x1234, -32768}},
      {0, true, true, {0xFF, 0x7F, 0x01, 0x00}, {32767, 1}},
  };
  for (const Case& c : cases) {
    const Sound_Pointer sound = Make_Sound(c.data, c.format, 1, c.sixteen_bit, c.stereo, 0);
    const std::unique_ptr<Pcm_Reader> r = Open_Sound_Reader(*sound);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rate(), 11025.0);
    EXPECT_EQ(Read_All(*r), c.expected);
  }
  // Big-endian samples, for data known to be in that order.
  const Byte_String big{0x12, 0x34, 0x80, 0x00};
  const std::unique_ptr<Pcm_Reader> r = Open_Pcm_Reader(Span{big.data(), big.size()}, 44100, true, false, true, 0);
  EXPECT_EQ(Read_All(*r), (Samples{0x1234, -32768}));
}

TEST(Pcm_Reader, Length_Is_The_Datas_Held_To_The_Sample_Count) {
  const Byte_String data(101, 0x80);  // 50 whole 16-bit frames and a byte
  EXPECT_EQ(Open_Sound_Reader(*Make_Sound(data, 3, 3, true, false, 0))->length(), 50u);
  EXPECT_EQ(Open_Sound_Reader(*Make_Sound(data, 3, 3, true, false, 20))->length(), 20u);
  EXPECT_EQ(Open_Sound_Reader(*Make_Sound(data, 3, 3, true, false, 4000000000u))->length(), 50u);
  EXPECT_EQ(Open_Sound_Reader(*Make_Sound({0x80}, 3, 3, true, false, 10)), nullptr);
  const Sound_Pointer sound = Make_Sound(data, 3, 3, true, false, 0);
  const std::unique_ptr<Pcm_Reader> r = Open_Sound_Reader(*sound);
  Samples once = Read_All(*r);
  r->Rewind();
  EXPECT_EQ(Read_All(*r), once);
}

TEST(Pcm_Reader, Nellymoser_And_Speex_Are_Not_Played) {
  for (const std::uint8_t format : {4, 5, 6, 11, 15})
    EXPECT_EQ(Open_Sound_Reader(*Make_Sound(Byte_String(1000, 1), format, 3, true, false, 100)), nullptr) << int{format};
}

TEST(Adpcm, Decodes_What_The_Encoder_Wrote_At_Every_Code_Size) {
  for (const int channels : {1, 2})
    for (int bits = 2; bits <= 5; ++bits) {
      const std::size_t frames = 10000;  // three packets, the last short
      const Samples sine = Sine(frames, 441, 22050, 0.5, channels);
      const Byte_String data = Adpcm_Encode(sine, channels, bits);
      // The last byte's spare bits may hold a frame more: the sample count says where it ends.
      EXPECT_LE(Open_Adpcm_Reader(Span{data.data(), data.size()}, 22050, channels == 2, 0)->length() - frames,
                static_cast<std::size_t>(8 / bits));
      const std::unique_ptr<Pcm_Reader> r =
          Open_Adpcm_Reader(Span{data.data(), data.size()}, 22050, channels == 2, frames);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->length(), frames) << bits;
      const Samples decoded = Read_All(*r);
      for (int c = 0; c < channels; ++c) {
        const Samples want = Channel_Of(sine, channels, c), got = Channel_Of(decoded, channels, c);
        // Fewer bits, more noise; every size keeps the tone.
        EXPECT_GT(Correlation_At(want, got, 0), bits == 2 ? 0.9 : 0.99) << bits << " bits, channel " << c;
        EXPECT_EQ(got[0], want[0]);
        EXPECT_EQ(got[kAdpcmPacketFrames], want[kAdpcmPacketFrames]);  // each packet starts whole
      }
    }
}

TEST(Adpcm, Cut_Short_Or_Held_To_Its_Count) {
  const Samples sine = Sine(5000, 441, 11025);
  const Byte_String data = Adpcm_Encode(sine, 1, 4);
  for (std::size_t cut = 0; cut < data.size(); cut += 97) {
    const std::unique_ptr<Pcm_Reader> r = Open_Adpcm_Reader(Span{data.data(), cut}, 11025, false, 0);
    if (!r) continue;
    EXPECT_LE(r->length(), sine.size());
    Read_All(*r);
  }
  EXPECT_EQ(Open_Sound_Reader(*Make_Sound(data, 1, 1, true, false, 1234))->length(), 1234u);
}

TEST(Mp3_Frames, Reads_Headers) {
  struct Case {
    std::uint8_t bytes[4];
    bool valid;
    int rate, channels, kbps, samples;
    std::size_t size;
  };
  const Case cases[] = {
      {{0xFF, 0xFB, 0x90, 0xC4}, true, 44100, 1, 128, 1152, 417},  // MPEG-1, 128 kbit/s, mono
      {{0xFF, 0xFB, 0x92, 0x00}, true, 44100, 2, 128, 1152, 418},  // padded, stereo
      {{0xFF, 0xF3, 0x80, 0xC4}, true, 22050, 1, 64, 576, 208},    // MPEG-2
      {{0xFF, 0xE3, 0x40, 0xC4}, true, 11025, 1, 32, 576, 208},    // MPEG-2.5
      {{0xFF, 0xE3, 0x48, 0x00}, true, 8000, 2, 32, 576, 288},
      {{0xFF, 0xFB, 0x04, 0x00}, false, 0, 0, 0, 0, 0},  // free format
      {{0xFF, 0xFB, 0xF0, 0x00}, false, 0, 0, 0, 0, 0},  // bad bit rate
      {{0xFF, 0xFB, 0x9C, 0x00}, false, 0, 0, 0, 0, 0},  // reserved rate
      {{0xFF, 0xEB, 0x90, 0x00}, false, 0, 0, 0, 0, 0},  // reserved version
      {{0xFF, 0xFD, 0x90, 0x00}, false, 0, 0, 0, 0, 0},  // layer II
      {{0xFE, 0xFB, 0x90, 0x00}, false, 0, 0, 0, 0, 0},  // no sync
  };
  for (const Case& c : cases) {
    const std::optional<Mp3_Frame_Header> h = Read_Mp3_Header(c.bytes);
    ASSERT_EQ(h.has_value(), c.valid) << std::hex << int{c.bytes[1]} << int{c.bytes[2]};
    if (!h) continue;
    EXPECT_EQ(h->rate, c.rate);
    EXPECT_EQ(h->channels, c.channels);
    EXPECT_EQ(h->bitrate_kbps, c.kbps);
    EXPECT_EQ(h->samples, c.samples);
    EXPECT_EQ(h->bytes, c.size);
  }
}

TEST(Mp3_Frames, Walks_Past_Bytes_That_Are_No_Frame) {
  const Byte_String mp3 = Read_File(Sound_File("sweep_44100_mono.mp3"));
  std::size_t frames = 0;
  for (Mp3_Frame_Walker w(Span{mp3.data(), mp3.size()}); w.Next();) ++frames;
  ASSERT_GT(frames, 10u);
  Byte_String damaged{0xFF, 0xFB, 0x12, 0x00, 0xFF, 0xE0};  // a sync with nothing behind it
  damaged.insert(damaged.end(), mp3.begin(), mp3.begin() + 2000);
  damaged.insert(damaged.end(), {0xFF, 0xFF, 0xFF, 0x00, 0x12});
  damaged.insert(damaged.end(), mp3.begin() + 2000, mp3.end() - 100);  // the last frame cut short
  std::size_t found = 0;
  for (Mp3_Frame_Walker w(Span{damaged.data(), damaged.size()}); const auto f = w.Next();) {
    EXPECT_EQ(f->header.rate, 44100);
    ++found;
  }
  EXPECT_GE(found, frames - 3);
  EXPECT_LT(found, frames);
}

// Every rate MPEG-1, 2 and 2.5 have, mono, and stereo at two: the decoded
// sound is lame's input, a little later.
TEST(Mp3_Reader, Decodes_Every_Rate) {
  const std::string names[] = {"sweep_8000_mono",  "sweep_11025_mono", "sweep_12000_mono", "sweep_16000_mono",
                               "sweep_22050_mono", "sweep_24000_mono", "sweep_32000_mono", "sweep_44100_mono",
                               "sweep_48000_mono", "sweep_22050_stereo", "sweep_44100_stereo"};
  for (const std::string& name : names) {
    const Wav reference = Read_Wav(Read_File(Sound_File(name + ".wav")));
    const Sound_Pointer sound =
        Make_Sound(Mp3_Data(Read_File(Sound_File(name + ".mp3"))), 2, Rate_Field(reference.rate), true,
                   reference.channels == 2, static_cast<std::uint32_t>(reference.frames()));
    const std::unique_ptr<Pcm_Reader> r = Open_Sound_Reader(*sound);
    ASSERT_NE(r, nullptr) << name;
    EXPECT_EQ(r->rate(), reference.rate) << name;
    EXPECT_EQ(r->channels(), reference.channels) << name;
    EXPECT_EQ(r->length(), reference.frames()) << name;
    const Samples decoded = Read_All(*r);
    for (int c = 0; c < reference.channels; ++c) {
      const Samples want = Channel_Of(reference.samples, reference.channels, c);
      const Samples got = Channel_Of(decoded, reference.channels, c);
      const Samples middle(want.begin() + static_cast<std::ptrdiff_t>(want.size() / 4),
                           want.begin() + static_cast<std::ptrdiff_t>(want.size() / 2));
      const Match m = Best_Match(middle, got, 0, static_cast<long>(want.size() / 4 + 2400));
      EXPECT_GT(m.correlation, 0.97) << name << " channel " << c;
      const long delay = m.at - static_cast<long>(want.size() / 4);
      EXPECT_GE(delay, 0) << name;
      EXPECT_LE(delay, 2400) << name;  // the coders' delays
    }
  }
}

TEST(Mp3_Reader, Seek_Samples_Are_Left_Out) {
  const Byte_String mp3 = Read_File(Sound_File("sweep_44100_mono.mp3"));
  const auto decoded = [&](std::int16_t seek) {
    const Sound_Pointer sound = Make_Sound(Mp3_Data(mp3, seek), 2, 3, true, false, 0);
    const std::unique_ptr<Pcm_Reader> r = Open_Sound_Reader(*sound);
    return Read_All(*r);
  };
  const Samples whole = decoded(0), skipped = decoded(1000);
  ASSERT_EQ(skipped.size() + 1000, whole.size());
  EXPECT_TRUE(std::equal(skipped.begin(), skipped.end(), whole.begin() + 1000));
  EXPECT_EQ(decoded(-5).size(), whole.size());
}

TEST(Mp3_Reader, Data_Without_Frames_Is_Not_Played) {
  Byte_String junk(5000);
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<std::uint8_t>(i * 7 + 3);
  for (const Byte_String& data : {Byte_String{}, Byte_String{0, 0}, Mp3_Data(junk), Mp3_Data(Byte_String(3000, 0xFF))})
    EXPECT_EQ(Open_Sound_Reader(*Make_Sound(data, 2, 3, true, true, 44100)), nullptr);
}

}  // namespace
}  // namespace tivolda::flash
