// The reader interface's bookkeeping, uncompressed samples, and the choice
// of a reader by a definition's format.
#include "pcm_reader.hpp"

#include <algorithm>

#include "adpcm.hpp"
#include "mp3_reader.hpp"

namespace tivolda::flash {

std::size_t Pcm_Reader::Read(std::int16_t* out, std::size_t frames) {
  const std::size_t n = std::min(frames, length_ - position_);
  const std::size_t made = std::min(n, Produce(out, n));
  std::fill(out + made * static_cast<std::size_t>(channels_), out + n * static_cast<std::size_t>(channels_),
            std::int16_t{0});
  position_ += n;
  return n;
}

void Pcm_Reader::Rewind() {
  position_ = 0;
  Restart();
}

namespace {

class Uncompressed_Reader final : public Pcm_Reader {
 public:
  Uncompressed_Reader(Span data, double rate, int channels, std::size_t sample_bytes, bool big_endian,
                      std::size_t length)
      : Pcm_Reader(rate, channels, length), data_(data), sample_bytes_(sample_bytes), big_endian_(big_endian) {}

 protected:
  std::size_t Produce(std::int16_t* out, std::size_t frames) override {
    const std::size_t samples = frames * static_cast<std::size_t>(channels());
    const std::uint8_t* in = data_.data + at_ * sample_bytes_;
    for (std::size_t i = 0; i < samples; ++i, in += sample_bytes_) {
      if (sample_bytes_ == 1) {
        out[i] = static_cast<std::int16_t>((in[0] - 128) * 256);
      } else {
        const unsigned low = big_endian_ ? in[1] : in[0], high = big_endian_ ? in[0] : in[1];
        out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
      }
    }
    at_ += samples;
    return frames;
  }
  void Restart() override { at_ = 0; }

 private:
  Span data_;
  std::size_t sample_bytes_;
  bool big_endian_;
  std::size_t at_ = 0;  // samples read
};

}  // namespace

std::unique_ptr<Pcm_Reader> Open_Pcm_Reader(Span data, double rate, bool sixteen_bit, bool stereo, bool big_endian,
                                            std::uint32_t sample_count) {
  const int channels = stereo ? 2 : 1;
  const std::size_t sample_bytes = sixteen_bit ? 2 : 1;
  const std::size_t frames = Held_To_Count(data.size / (sample_bytes * static_cast<std::size_t>(channels)), sample_count);
  if (frames == 0) return nullptr;
  return std::make_unique<Uncompressed_Reader>(data, rate, channels, sample_bytes, big_endian, frames);
}

std::unique_ptr<Pcm_Reader> Open_Sound_Reader(const Sound_Definition& sound) {
  const double rate = Rate_Of_Field(sound.rate);
  switch (Coding_Of_Format(sound.format)) {
    case Sound_Coding::Pcm_Little:
    case Sound_Coding::Pcm_Big:
      return Open_Pcm_Reader(sound.data, rate, sound.sixteen_bit, sound.stereo,
                             Coding_Of_Format(sound.format) == Sound_Coding::Pcm_Big, sound.sample_count);
    case Sound_Coding::Adpcm:
      return Open_Adpcm_Reader(sound.data, rate, sound.stereo, sound.sample_count);
    case Sound_Coding::Mp3:
      return Open_Mp3_Reader(sound.data, sound.sample_count);
    case Sound_Coding::Not_Played:
      break;
  }
  return nullptr;
}

}  // namespace tivolda::flash
