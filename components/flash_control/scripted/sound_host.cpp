// The movie's Sound objects on the stage's sound engine: a clip's channel
// is the owner its timeline's sounds play under, so a Sound made on a clip
// sets what the clip's own sounds are mixed with; the movie's channel (0)
// sets the whole mix, and what a Sound without a target starts plays as
// the main timeline's. A loaded sound (loadSound) is MP3 data made into a
// sound of its own, on a channel of its own; a few are kept at once, the
// oldest let go first (16 MiB of files at most, each and together).
#include <algorithm>
#include <cctype>

#include "mp3_frames.hpp"
#include "scripted_movie.hpp"
#include "timeline_sounds.hpp"
#include "value.hpp"

namespace tivolda::flash {

namespace {

constexpr std::size_t kMostLoadedSounds = 8;
constexpr std::size_t kMostLoadedBytes = std::size_t{16} << 20;  // of one file, and of those kept together
constexpr Sound_Owner kLoadedOwners = Sound_Owner{1} << 39;  // above every instance's serial in a layer
constexpr script::Clip_Id kFirstLoadedChannel = script::Clip_Id{1} << 62;  // the machine numbers them so
constexpr double kMostShare = 1000;                          // percent: beyond, settings are held there

double Held(double v) { return std::clamp(v, -kMostShare, kMostShare); }

bool Same_Name_Folded(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// An MP3 file as DefineSound's MP3 data: the seek samples (none), then its
// frames; the format fields from the first frame.
struct Loaded_Sound {
  std::string data;
  Sound_Definition definition;
};

std::shared_ptr<const Sound_Definition> Mp3_Sound(std::string bytes) {
  auto sound = std::make_shared<Loaded_Sound>();
  sound->data.assign(2, '\0');
  sound->data += bytes;
  const auto* at = reinterpret_cast<const std::uint8_t*>(sound->data.data());
  Mp3_Frame_Walker walker(Span{at + 2, sound->data.size() - 2});
  std::uint64_t samples = 0;
  while (const auto frame = walker.Next()) samples += static_cast<std::uint64_t>(frame->header.samples);
  const auto& stream = walker.stream();
  if (!stream || samples == 0) return nullptr;
  Sound_Definition& d = sound->definition;
  d.format = 2;
  d.rate = stream->rate >= 44100 ? 3 : stream->rate >= 22050 ? 2 : stream->rate >= 11025 ? 1 : 0;
  d.sixteen_bit = true;
  d.stereo = stream->channels == 2;
  d.sample_count = static_cast<std::uint32_t>(std::min<std::uint64_t>(samples, UINT32_MAX));
  d.data = Span{at, sound->data.size()};
  return std::shared_ptr<const Sound_Definition>(sound, &sound->definition);
}

}  // namespace

Sound_Owner Scripted_Movie::Voice_Owner(Clip_Id channel) {
  if (channel == 0) return root_ ? Owner_Of(*root_, layer_) : First_Owner_Of_Layer(layer_);
  if (channel >= kFirstLoadedChannel) return First_Owner_Of_Layer(layer_) | kLoadedOwners | (channel & (kLoadedOwners - 1));
  Instance* i = Find(channel);
  return i ? Owner_Of(*i, layer_) : 0;
}

Sound_Pointer Scripted_Movie::Sound_Named(const Host_Sound& sound) {
  if (sound.loaded) {
    for (const auto& [channel, pointer] : loaded_sounds_)
      if (channel == sound.loaded) return pointer;
    return nullptr;
  }
  const std::string name = script::To_Utf8(sound.linkage);
  if (Sound_Pointer exact = Sound_Of(movie_, name)) return exact;
  for (const auto& [export_name, id] : movie_->exports)
    if (Same_Name_Folded(export_name, name))
      if (Sound_Pointer folded = Sound_Of(movie_, id)) return folded;
  return nullptr;
}

bool Scripted_Movie::Has_Sound(std::u16string_view linkage) {
  return Sound_Named(Host_Sound{std::u16string(linkage), 0}) != nullptr;
}

std::uint64_t Scripted_Movie::Start_Sound(Clip_Id channel, const Host_Sound& sound, double offset_s, int loops) {
  const Sound_Owner owner = Voice_Owner(channel);
  if (!sound_ || !owner) return 0;
  return sound_->Play(Sound_Named(sound), offset_s, loops, owner);
}

void Scripted_Movie::Stop_Sound(Clip_Id channel, const std::optional<Host_Sound>& sound) {
  if (!sound_) return;
  if (sound) {
    const Sound_Pointer named = Sound_Named(*sound);
    if (!named) return;
    if (channel == 0) sound_->Stop_Sound(named.get());
    else if (const Sound_Owner owner = Voice_Owner(channel)) sound_->Stop_Sound(named.get(), owner);
    return;
  }
  if (channel == 0) sound_->Stop_All();
  else if (const Sound_Owner owner = Voice_Owner(channel)) sound_->Stop_Owner(owner);
}

void Scripted_Movie::Stop_All_Sounds() {
  if (sound_) sound_->Stop_All();
}

void Scripted_Movie::Set_Sound_Mix(Clip_Id channel, double volume, double ll, double lr, double rl, double rr) {
  if (!sound_) return;
  const Sound_Owner owner = Mix_Owner(channel);
  if (channel != 0 && !owner) return;
  sound_->Set_Volume(owner, std::clamp(volume, 0.0, kMostShare));
  sound_->Set_Transform(owner, Sound_Transform{Held(ll), Held(lr), Held(rl), Held(rr)});
}

std::optional<double> Scripted_Movie::Sound_Duration_Ms(const Host_Sound& sound) {
  if (!sound_) return std::nullopt;
  return sound_->Duration_ms(Sound_Named(sound));
}

std::optional<double> Scripted_Movie::Voice_Position_Ms(std::uint64_t voice) {
  if (!sound_ || !voice) return std::nullopt;
  return sound_->Position_ms(voice);
}

std::vector<script::Script_Host::Ended_Voice> Scripted_Movie::Take_Ended_Voices() {
  std::vector<Ended_Voice> ended;
  if (!sound_) return ended;
  for (const Voice_End& e : sound_->Take_Ended(First_Owner_Of_Layer(layer_), Last_Owner_Of_Layer(layer_)))
    ended.push_back({e.id, e.position_ms});
  return ended;
}

bool Scripted_Movie::Load_Sound(std::uint64_t channel, std::string bytes) {
  if (bytes.size() > kMostLoadedBytes) return false;
  Sound_Pointer sound = Mp3_Sound(std::move(bytes));
  if (!sound) return false;
  Unload_Sound(channel);
  const auto kept_bytes = [&] {
    std::size_t n = sound->data.size;
    for (const auto& l : loaded_sounds_) n += l.second->data.size;
    return n;
  };
  while (!loaded_sounds_.empty() && (loaded_sounds_.size() >= kMostLoadedSounds || kept_bytes() > kMostLoadedBytes))
    Unload_Sound(loaded_sounds_.front().first);
  loaded_sounds_.emplace_back(channel, std::move(sound));
  return true;
}

void Scripted_Movie::Unload_Sound(std::uint64_t channel) {
  const auto it = std::find_if(loaded_sounds_.begin(), loaded_sounds_.end(), [&](const auto& l) { return l.first == channel; });
  if (it == loaded_sounds_.end()) return;
  if (sound_) sound_->Stop_Sound(it->second.get());
  loaded_sounds_.erase(it);
}

}  // namespace tivolda::flash
