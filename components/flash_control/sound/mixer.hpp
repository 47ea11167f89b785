// The voices playing and their mix: at most a number of voices at once (a
// new one beyond that ends the oldest), each owner's volume and stereo
// transform applied under the movie's own (owner 0), the sum saturated to
// 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "voice.hpp"

namespace tivolda::flash {

// ActionScript's sound transform, in percent: how much of each input channel
// goes to each output channel.
struct Sound_Transform {
  double ll = 100, lr = 0, rl = 0, rr = 100;
};

// What an owner's sounds are played with: setVolume, setPan, setTransform.
struct Sound_Group {
  double volume = 100;
  double pan = 0;
  Sound_Transform transform;
  Stereo_Gain Gain() const;
};

// The transform of a pan from -100 (left) to 100 (right).
Sound_Transform Pan_Transform(double pan);

struct Voice_End {
  std::uint64_t id = 0;
  Sound_Owner owner = 0;
  const Sound_Definition* sound = nullptr;  // null for a streamed sound
  double position_ms = 0;                   // where it was when it ended
};

class Mixer {
 public:
  Mixer(std::size_t max_voices, std::size_t max_groups) : max_voices_(max_voices), max_groups_(max_groups) {}

  // Takes the voice and gives it the next id; beyond the bound the oldest
  // voice ends first (without an ending of its own).
  Voice& Add(std::unique_ptr<Voice> voice);
  Voice* Find(std::uint64_t id);
  const Voice* Find(std::uint64_t id) const;
  const std::vector<std::unique_ptr<Voice>>& voices() const { return voices_; }

  // Ends the voices `which` picks.
  template <typename Pick>
  void Stop_If(Pick which) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const std::unique_ptr<Voice>& v) { return which(*v); }),
                  voices_.end());
  }
  void Stop_All() { voices_.clear(); }

  // The settings of an owner's sounds, made when first asked for (up to a
  // bound: beyond it an owner's settings are those of a new group).
  Sound_Group& Group(Sound_Owner owner);
  Sound_Group Group_Of(Sound_Owner owner) const;
  void Clear_Groups() { groups_.clear(); }

  // Mixes `frames` stereo frames into `out`; voices that finish are ended
  // and told to `ended`.
  void Mix(std::int16_t* out, std::size_t frames, std::vector<Voice_End>& ended);

 private:
  std::size_t max_voices_, max_groups_;
  std::uint64_t next_id_ = 1;
  std::vector<std::unique_ptr<Voice>> voices_;  // oldest first
  std::unordered_map<Sound_Owner, Sound_Group> groups_;
  Sound_Group spare_;  // for owners beyond the bound
  std::vector<float> mix_;
};

}  // namespace tivolda::flash
