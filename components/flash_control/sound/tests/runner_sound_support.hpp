// The runner's sound tests' fixture: sound tags written as the format lays
// them out, and a movie played by flashrun into a WAV read back (with what
// it traced).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_movie.hpp"
#include "sound_test_support.hpp"
#include "swf_writer.hpp"

namespace tivolda::flash::testing {

using swf::testing::Bit_Writer;
using swf::testing::Swf_Writer;
namespace fs = std::filesystem;

constexpr std::size_t kFrame = 3675;  // a frame at 12 frames a second

// The sound tags, written as the format lays them out.
enum Tag_Code : std::uint16_t {
  kDefineSound = 14, kStartSound = 15, kDefineButtonSound = 17, kStreamHead = 18, kStreamBlock = 19
};

inline std::uint8_t Format_Byte(int format, int rate, bool sixteen, bool stereo) {
  return static_cast<std::uint8_t>(format << 4 | rate << 2 | (sixteen ? 2 : 0) | (stereo ? 1 : 0));
}

inline void Put_Info(Bit_Writer& b, const Sound_Info& info) {
  b.U8((info.stop ? 0x20 : 0) | (info.no_multiple ? 0x10 : 0) | (info.envelope.empty() ? 0 : 0x08) |
       (info.loops != 1 ? 0x04 : 0) | (info.out_point ? 0x02 : 0) | (info.in_point ? 0x01 : 0));
  if (info.in_point) b.U32(*info.in_point);
  if (info.out_point) b.U32(*info.out_point);
  if (info.loops != 1) b.U16(info.loops);
  if (!info.envelope.empty()) {
    b.U8(static_cast<std::uint32_t>(info.envelope.size()));
    for (const Sound_Info::Envelope_Point& p : info.envelope) {
      b.U32(p.position);
      b.U16(p.left);
      b.U16(p.right);
    }
  }
}

inline void Define_Sound(Swf_Writer& w, std::uint16_t id, std::uint8_t format_byte, std::uint32_t count, const Byte_String& data) {
  Bit_Writer b;
  b.U16(id);
  b.U8(format_byte);
  b.U32(count);
  b.Raw(data);
  w.Tag(kDefineSound, b.bytes());
}

inline void Start(Swf_Writer& w, std::uint16_t id, const Sound_Info& info = {}) {
  Bit_Writer b;
  b.U16(id);
  Put_Info(b, info);
  w.Tag(kStartSound, b.bytes());
}

class Runner_Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("flashrun_sound_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Plays the movie for `frames` frames (with the input file's lines) and
  // gives the WAV's two channels.
  std::array<Samples, 2> Played(Swf_Writer& w, int frames, const std::string& input = {}) {
    const std::string movie = (dir_ / "m.swf").string(), wav = (dir_ / "m.wav").string(),
                      trace = (dir_ / "trace.txt").string();
    const Byte_String bytes = w.Fws();
    std::ofstream(movie, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::vector<std::string> args{"--frames", std::to_string(frames), "--audio", wav, "--trace", trace};
    if (!input.empty()) {
      std::ofstream((dir_ / "in.txt").string()) << input;
      args.insert(args.end(), {"--input", (dir_ / "in.txt").string()});
    }
    args.push_back(movie);
    std::ostringstream out, err;
    EXPECT_EQ(Run_Flashrun(args, out, err), 0) << err.str();
    const Wav w2 = Read_Wav(Read_File(wav));
    EXPECT_EQ(w2.rate, 44100);
    EXPECT_EQ(w2.channels, 2);
    EXPECT_EQ(w2.frames(), static_cast<std::size_t>(frames) * kFrame);
    const Byte_String lines = Read_File(trace);
    traced_.assign(lines.begin(), lines.end());
    return {Channel_Of(w2.samples, 2, 0), Channel_Of(w2.samples, 2, 1)};
  }
  // What the last movie played traced, each line ended by a line feed.
  const std::string& traced() const { return traced_; }

  fs::path dir_;
  std::string traced_;
};

}  // namespace tivolda::flash::testing
