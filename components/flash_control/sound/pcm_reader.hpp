// A sound's samples, decoded a piece at a time: the reader of each coding
// behind one interface, and the choice among them by a definition's format.
//
// A reader knows its length before it decodes: the frames its data holds,
// no more than the definition's sample count when that is given. It
// delivers exactly that many frames (silence where damaged data gives
// fewer), so positions and durations do not depend on what decodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "characters.hpp"
#include "sound_format.hpp"

namespace tivolda::flash {

class Pcm_Reader {
 public:
  Pcm_Reader(double rate, int channels, std::size_t length) : rate_(rate), channels_(channels), length_(length) {}
  virtual ~Pcm_Reader() = default;
  Pcm_Reader(const Pcm_Reader&) = delete;
  Pcm_Reader& operator=(const Pcm_Reader&) = delete;

  double rate() const { return rate_; }     // frames a second
  int channels() const { return channels_; }  // 1 or 2, interleaved
  std::size_t length() const { return length_; }  // frames
  std::size_t position() const { return position_; }

  // The next min(frames, what is left) frames into `out`; 0 at the end.
  std::size_t Read(std::int16_t* out, std::size_t frames);
  // Back to the first frame.
  void Rewind();

 protected:
  // Decodes up to `frames` frames into `out`; fewer when the data ends.
  virtual std::size_t Produce(std::int16_t* out, std::size_t frames) = 0;
  virtual void Restart() = 0;

 private:
  double rate_;
  int channels_;
  std::size_t length_;
  std::size_t position_ = 0;
};

// Frames held to the definition's count, when it gives one.
inline std::size_t Held_To_Count(std::size_t frames, std::uint32_t sample_count) {
  return sample_count != 0 && sample_count < frames ? sample_count : frames;
}

// Uncompressed samples: 8-bit unsigned or 16-bit signed in either byte order.
std::unique_ptr<Pcm_Reader> Open_Pcm_Reader(Span data, double rate, bool sixteen_bit, bool stereo,
                                            bool big_endian, std::uint32_t sample_count);

// The reader of a definition's coding; null for what is not played
// (Nellymoser, Speex), for empty data and for MP3 data with no frame.
std::unique_ptr<Pcm_Reader> Open_Sound_Reader(const Sound_Definition& sound);

}  // namespace tivolda::flash
