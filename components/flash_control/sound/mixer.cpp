// Voices, owners' settings and the saturating mix.
#include "mixer.hpp"

#include <algorithm>
#include <cmath>

namespace tivolda::flash {

namespace {

constexpr std::size_t kPiece = 1024;  // frames mixed at a time

}  // namespace

Stereo_Gain Sound_Group::Gain() const {
  const double v = volume / 100.0 / 100.0;
  return {static_cast<float>(transform.ll * v), static_cast<float>(transform.lr * v),
          static_cast<float>(transform.rl * v), static_cast<float>(transform.rr * v)};
}

Sound_Transform Pan_Transform(double pan) {
  pan = std::clamp(pan, -100.0, 100.0);
  Sound_Transform t;
  if (pan > 0) t.ll = 100 - pan;
  if (pan < 0) t.rr = 100 + pan;
  return t;
}

Voice& Mixer::Add(std::unique_ptr<Voice> voice) {
  while (!voices_.empty() && voices_.size() >= max_voices_) voices_.erase(voices_.begin());
  voice->id = next_id_++;
  voices_.push_back(std::move(voice));
  return *voices_.back();
}

Voice* Mixer::Find(std::uint64_t id) {
  for (const std::unique_ptr<Voice>& v : voices_)
    if (v->id == id) return v.get();
  return nullptr;
}

const Voice* Mixer::Find(std::uint64_t id) const { return const_cast<Mixer*>(this)->Find(id); }

Sound_Group& Mixer::Group(Sound_Owner owner) {
  const auto it = groups_.find(owner);
  if (it != groups_.end()) return it->second;
  if (groups_.size() >= max_groups_) {
    spare_ = {};
    return spare_;
  }
  return groups_[owner];
}

Sound_Group Mixer::Group_Of(Sound_Owner owner) const {
  const auto it = groups_.find(owner);
  return it == groups_.end() ? Sound_Group{} : it->second;
}

void Mixer::Mix(std::int16_t* out, std::size_t frames, std::vector<Voice_End>& ended) {
  if (voices_.empty()) {
    std::fill(out, out + frames * 2, std::int16_t{0});
    return;
  }
  const Stereo_Gain movie = Group_Of(0).Gain();
  while (frames > 0) {
    const std::size_t n = std::min(frames, kPiece);
    mix_.assign(n * 2, 0.0f);
    for (const std::unique_ptr<Voice>& v : voices_) {
      const Stereo_Gain gain = v->owner == 0 ? movie : movie.After(Group_Of(v->owner).Gain());
      v->Mix(mix_.data(), n, gain);
    }
    for (std::size_t i = 0; i < n * 2; ++i)
      out[i] = static_cast<std::int16_t>(std::clamp(std::lrint(mix_[i]), -32768L, 32767L));
    out += n * 2;
    frames -= n;
    for (const std::unique_ptr<Voice>& v : voices_)
      if (v->finished()) ended.push_back({v->id, v->owner, v->sound, v->position() * 1000.0 / v->rate()});
    Stop_If([](const Voice& v) { return v.finished(); });
  }
}

}  // namespace tivolda::flash
