// SWF ADPCM decoding, from the format's description: the IMA step table,
// one table of index changes for each code size.
#include "adpcm.hpp"

#include <algorithm>
#include <array>

namespace tivolda::flash {

namespace {

constexpr std::array<int, 89> kStepSize{
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// The index change of each magnitude, by code size 2..5.
constexpr std::array<std::array<int, 16>, 4> kIndexChange{{
    {-1, 2},
    {-1, -1, 2, 4},
    {-1, -1, -1, -1, 2, 4, 6, 8},
    {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16},
}};

constexpr int kHeaderBits = 2;
constexpr int kChannelStartBits = 16 + 6;

class Bits {
 public:
  explicit Bits(Span data) : data_(data) {}
  std::size_t left() const { return data_.size * 8 - at_; }
  std::uint32_t Take(int count) {
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i, ++at_)
      v = (v << 1) | ((data_.data[at_ >> 3] >> (7 - (at_ & 7))) & 1u);
    return v;
  }
  void Restart() { at_ = 0; }

 private:
  Span data_;
  std::size_t at_ = 0;
};

class Adpcm_Reader final : public Pcm_Reader {
 public:
  Adpcm_Reader(Span data, double rate, int channels, std::size_t length)
      : Pcm_Reader(rate, channels, length), bits_(data) {
    Restart();
  }

 protected:
  std::size_t Produce(std::int16_t* out, std::size_t frames) override {
    const int ch = channels();
    for (std::size_t f = 0; f < frames; ++f) {
      if (left_in_packet_ == 0) {
        if (bits_.left() < static_cast<std::size_t>(kChannelStartBits * ch)) return f;
        for (int c = 0; c < ch; ++c) {
          sample_[c] = static_cast<std::int16_t>(static_cast<std::uint16_t>(bits_.Take(16)));
          index_[c] = static_cast<int>(bits_.Take(6));
          index_[c] = std::min(index_[c], 88);
          *out++ = static_cast<std::int16_t>(sample_[c]);
        }
        left_in_packet_ = kAdpcmPacketFrames - 1;
        continue;
      }
      if (bits_.left() < static_cast<std::size_t>(code_bits_ * ch)) return f;
      for (int c = 0; c < ch; ++c) {
        Adpcm_Step(sample_[c], index_[c], bits_.Take(code_bits_), code_bits_);
        *out++ = static_cast<std::int16_t>(sample_[c]);
      }
      --left_in_packet_;
    }
    return frames;
  }

  void Restart() override {
    bits_.Restart();
    code_bits_ = static_cast<int>(bits_.Take(kHeaderBits)) + 2;
    left_in_packet_ = 0;
  }

 private:
  Bits bits_;
  int code_bits_ = 2;
  int left_in_packet_ = 0;
  std::array<int, 2> sample_{}, index_{};
};

}  // namespace

int Adpcm_Step_Size(int index) { return kStepSize[static_cast<std::size_t>(std::clamp(index, 0, 88))]; }

void Adpcm_Step(int& sample, int& index, unsigned code, int bits) {
  const unsigned sign = 1u << (bits - 1);
  int step = Adpcm_Step_Size(index);
  int delta = step >> (bits - 1);
  for (unsigned k = sign >> 1; k != 0; k >>= 1, step >>= 1)
    if (code & k) delta += step;
  sample = std::clamp(code & sign ? sample - delta : sample + delta, -32768, 32767);
  index = std::clamp(index + kIndexChange[static_cast<std::size_t>(bits - 2)][code & (sign - 1)], 0, 88);
}

std::unique_ptr<Pcm_Reader> Open_Adpcm_Reader(Span data, double rate, bool stereo, std::uint32_t sample_count) {
  if (data.size == 0) return nullptr;
  const int channels = stereo ? 2 : 1;
  const int code_bits = (data.data[0] >> 6) + 2;
  const std::size_t bits = data.size * 8 - kHeaderBits;
  const std::size_t start = static_cast<std::size_t>(kChannelStartBits * channels);
  const std::size_t per_frame = static_cast<std::size_t>(code_bits * channels);
  const std::size_t packet = start + per_frame * (kAdpcmPacketFrames - 1);
  std::size_t frames = bits / packet * kAdpcmPacketFrames;
  const std::size_t rest = bits % packet;
  if (rest >= start) frames += 1 + (rest - start) / per_frame;
  frames = Held_To_Count(frames, sample_count);
  if (frames == 0) return nullptr;
  return std::make_unique<Adpcm_Reader>(data, rate, channels, frames);
}

}  // namespace tivolda::flash
