// One sound playing: its frames from a sample source, from an in point to
// an out point, as many times as it loops, resampled to 44,100 Hz (linear
// interpolation), through a stereo gain and the sound's envelope, added to
// the mix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "characters.hpp"
#include "sound_cache.hpp"

namespace tivolda::flash {

// Who a sound belongs to, for its volume: a host's name for a movie clip;
// 0 is the movie as a whole.
using Sound_Owner = std::uint64_t;

// Each output channel as parts of the input channels:
// left out = ll * left in + lr * right in; right out = rl * left in + rr * right in.
struct Stereo_Gain {
  float ll = 1, lr = 0, rl = 0, rr = 1;
  // This gain applied after `first`.
  Stereo_Gain After(const Stereo_Gain& first) const {
    return {ll * first.ll + lr * first.rl, ll * first.lr + lr * first.rr, rl * first.ll + rr * first.rl,
            rl * first.lr + rr * first.rr};
  }
};

struct Voice_Plan {
  std::size_t from = 0;  // the first frame of each loop
  std::size_t to = std::numeric_limits<std::size_t>::max();  // the frame after the last
  std::uint32_t loops = 1;
  std::vector<Sound_Info::Envelope_Point> envelope;  // over the output's frames since the start
};

class Voice {
 public:
  Voice(std::unique_ptr<Sample_Source> source, const Voice_Plan& plan);

  // Adds up to `frames` frames to `mix` (interleaved stereo, in sample
  // units); the voice is finished when its last loop has played.
  void Mix(float* mix, std::size_t frames, const Stereo_Gain& gain);
  bool finished() const { return finished_; }

  std::size_t position() const { return static_cast<std::size_t>(phase_ >> 32); }  // frames into the sound
  double rate() const { return source_->rate(); }
  Sample_Source& source() { return *source_; }
  const Sample_Source& source() const { return *source_; }

  // Set by whoever starts it.
  std::uint64_t id = 0;
  Sound_Owner owner = 0;
  const Sound_Definition* sound = nullptr;  // null for a streamed sound

 private:
  void Envelope_At(std::uint64_t frame, float& left, float& right) const;

  std::unique_ptr<Sample_Source> source_;
  std::size_t from_, to_;
  std::uint32_t loops_left_;
  std::vector<Sound_Info::Envelope_Point> envelope_;
  std::uint64_t phase_;  // 32.32 frames into the sound
  std::uint64_t step_;   // 32.32 frames of the sound an output frame
  std::uint64_t elapsed_ = 0;  // output frames made
  bool finished_ = false;
};

}  // namespace tivolda::flash
