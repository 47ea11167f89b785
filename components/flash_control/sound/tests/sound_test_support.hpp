// What the sound tests share: sounds of known content made here (sines in
// PCM, in SWF ADPCM by an encoder of the tests' own) or read from the files
// make_sounds.py wrote (WAV references and their MP3s made by lame),
// definitions and timelines that own their bytes, the mix of an engine run
// as a runner runs it, and comparisons by correlation.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "adpcm.hpp"
#include "characters.hpp"
#include "sound_engine.hpp"
#include "sound_output.hpp"

namespace tivolda::flash::testing {

using Byte_String = std::vector<std::uint8_t>;
using Samples = std::vector<std::int16_t>;

inline const double kPi = std::acos(-1.0);

inline std::string Sound_File(const std::string& name) { return std::string(TIVOLDA_SOUND_FILES) + "/" + name; }

inline Byte_String Read_File(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Byte_String(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Wav {
  int rate = 0, channels = 0;
  Samples samples;  // interleaved
  std::size_t frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// The 16-bit PCM WAV files make_sounds.py and Wav_File_Output write.
inline Wav Read_Wav(const Byte_String& b) {
  Wav w;
  const auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24));
  };
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string id(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + 4));
    const std::size_t size = u32(at + 4);
    if (id == "fmt ") {
      w.channels = b[at + 10];
      w.rate = static_cast<int>(u32(at + 12));
    } else if (id == "data") {
      const std::size_t n = std::min(size, b.size() - at - 8) / 2;
      for (std::size_t i = 0; i < n; ++i)
        w.samples.push_back(static_cast<std::int16_t>(b[at + 8 + 2 * i] | (b[at + 9 + 2 * i] << 8)));
    }
    at += 8 + size + (size & 1);
  }
  return w;
}

// A sine of `frames` frames: amplitude 0..1 of full scale, `cycles_per_frame` its frequency over the rate.
inline Samples Sine(std::size_t frames, double frequency, double rate, double amplitude = 0.5, int channels = 1) {
  Samples s;
  for (std::size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s.push_back(static_cast<std::int16_t>(
          std::lround(32767 * amplitude * std::sin(2 * kPi * frequency * (c + 1) * static_cast<double>(i) / rate))));
  return s;
}

// A sweep rising from 300 to 1200 Hz over its length (the right channel
// falls), at amplitude 0..1 of full scale: where it lies in a mix is told
// by correlation.
inline Samples Sweep(std::size_t frames, double rate, int channels = 1, double amplitude = 0.5) {
  Samples s;
  const double seconds = static_cast<double>(frames) / rate;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    for (int c = 0; c < channels; ++c) {
      const double f0 = c == 0 ? 300 : 1200, f1 = c == 0 ? 1200 : 300;
      const double phase = 2 * kPi * (f0 * t + (f1 - f0) * t * t / (2 * seconds));
      s.push_back(static_cast<std::int16_t>(std::lround(32767 * amplitude * std::sin(phase))));
    }
  }
  return s;
}

inline Byte_String Little_Endian(const Samples& s) {
  Byte_String b;
  for (const std::int16_t v : s) {
    b.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v)));
    b.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
  }
  return b;
}

// SWF ADPCM as an encoder would write it: each code the one whose decoded
// sample comes nearest.
inline Byte_String Adpcm_Encode(const Samples& s, int channels, int bits) {
  Byte_String out;
  std::uint32_t acc = 0;
  int used = 0;
  const auto put = [&](std::uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) {
      acc = (acc << 1) | ((v >> i) & 1u);
      if (++used == 8) {
        out.push_back(static_cast<std::uint8_t>(acc));
        acc = 0;
        used = 0;
      }
    }
  };
  put(static_cast<std::uint32_t>(bits - 2), 2);
  int sample[2] = {0, 0}, index[2] = {0, 0};
  const std::size_t frames = s.size() / static_cast<std::size_t>(channels);
  for (std::size_t f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      const int want = s[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
      if (f % kAdpcmPacketFrames == 0) {
        sample[c] = want;
        index[c] = std::min(index[c], 63);  // the packet's index has 6 bits
        put(static_cast<std::uint16_t>(want), 16);
        put(static_cast<std::uint32_t>(index[c]), 6);
        continue;
      }
      unsigned best = 0;
      int best_error = 1 << 30;
      for (unsigned code = 0; code < (1u << bits); ++code) {
        int ts = sample[c], ti = index[c];
        Adpcm_Step(ts, ti, code, bits);
        if (std::abs(ts - want) < best_error) {
          best_error = std::abs(ts - want);
          best = code;
        }
      }
      Adpcm_Step(sample[c], index[c], best, bits);
      put(best, bits);
    }
  }
  if (used > 0) out.push_back(static_cast<std::uint8_t>(acc << (8 - used)));
  return out;
}

// A definition that owns its data.
inline Sound_Pointer Make_Sound(Byte_String data, std::uint8_t format, std::uint8_t rate, bool sixteen_bit, bool stereo,
                                std::uint32_t sample_count) {
  struct Owned {
    Byte_String bytes;
    Sound_Definition definition;
  };
  auto owned = std::make_shared<Owned>();
  owned->bytes = std::move(data);
  owned->definition = Sound_Definition{format, rate, sixteen_bit, stereo, sample_count,
                                       Span{owned->bytes.data(), owned->bytes.size()}};
  return Sound_Pointer(owned, &owned->definition);
}

inline std::uint8_t Rate_Field(int rate) { return rate <= 5513 ? 0 : rate <= 11025 ? 1 : rate <= 22050 ? 2 : 3; }

inline Sound_Pointer Pcm_Sound(const Samples& s, std::uint8_t rate_field, int channels = 1) {
  return Make_Sound(Little_Endian(s), 3, rate_field, true, channels == 2,
                    static_cast<std::uint32_t>(s.size() / static_cast<std::size_t>(channels)));
}

// DefineSound's MP3 data: the seek samples, then the file's frames.
inline Byte_String Mp3_Data(const Byte_String& mp3, std::int16_t seek = 0) {
  Byte_String b{static_cast<std::uint8_t>(static_cast<std::uint16_t>(seek)),
          static_cast<std::uint8_t>(static_cast<std::uint16_t>(seek) >> 8)};
  b.insert(b.end(), mp3.begin(), mp3.end());
  return b;
}

// A timeline that owns the blocks its frames carry.
struct Owned_Timeline {
  std::vector<Byte_String> blocks;
  Sprite sprite;
};

// A clocked output keeping what it takes, and an engine on it, run as a
// runner runs a movie.
struct Engine_Run {
  struct Kept final : Clocked_Sound_Output {
    Samples mixed;
    void Deliver(const std::int16_t* samples, std::size_t frames) override {
      mixed.insert(mixed.end(), samples, samples + frames * 2);
    }
  };
  Kept output;
  Sound_Engine engine{&output};
  Samples& mixed = output.mixed;

  void Advance(std::size_t frames) { output.Advance(frames); }
  // One channel of the mix from `from` for `frames` frames.
  Samples Channel(int channel, std::size_t from = 0, std::size_t frames = SIZE_MAX) const {
    Samples s;
    for (std::size_t f = from; f < mixed.size() / 2 && f - from < frames; ++f) s.push_back(mixed[2 * f + static_cast<std::size_t>(channel)]);
    return s;
  }
};

// One channel of interleaved samples.
inline Samples Channel_Of(const Samples& s, int channels, int channel) {
  Samples out;
  for (std::size_t i = static_cast<std::size_t>(channel); i < s.size(); i += static_cast<std::size_t>(channels)) out.push_back(s[i]);
  return out;
}

// Linear resampling of a reference to 44,100 Hz, to compare with the mix.
inline Samples To_Output_Rate(const Samples& s, double rate) {
  Samples out;
  const double step = rate / 44100.0;
  for (double p = 0; p + 1 < static_cast<double>(s.size()); p += step) {
    const std::size_t i = static_cast<std::size_t>(p);
    const double f = p - static_cast<double>(i);
    out.push_back(static_cast<std::int16_t>(std::lround(s[i] + (s[i + 1] - s[i]) * f)));
  }
  return out;
}

inline double Rms(const Samples& s, std::size_t from = 0, std::size_t count = SIZE_MAX) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = from; i < s.size() && n < count; ++i, ++n) sum += static_cast<double>(s[i]) * s[i];
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

// The normalized correlation of `b` against `a` placed at `at` in `b`.
inline double Correlation_At(const Samples& a, const Samples& b, long at) {
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const long j = at + static_cast<long>(i);
    const double y = j >= 0 && j < static_cast<long>(b.size()) ? b[static_cast<std::size_t>(j)] : 0.0;
    ab += a[i] * y;
    aa += static_cast<double>(a[i]) * a[i];
    bb += y * y;
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

struct Match {
  long at = 0;
  double correlation = 0;
};

// Where in `b` the reference `a` fits best, looking from `from` to `to`.
inline Match Best_Match(const Samples& a, const Samples& b, long from, long to) {
  Match best{from, -2};
  for (long at = from; at <= to; ++at) {
    const double c = Correlation_At(a, b, at);
    if (c > best.correlation) best = {at, c};
  }
  return best;
}

}  // namespace tivolda::flash::testing
