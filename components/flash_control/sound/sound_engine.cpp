// The movie's sound: the hosts' calls on the voices, streams and settings,
// under one lock shared with the mixing.
#include "sound_engine.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>

namespace tivolda::flash {

namespace {

constexpr std::chrono::milliseconds kStalled{500};

}  // namespace

Sound_Pointer Sound_Of(const std::shared_ptr<const Movie>& movie, std::uint16_t id) {
  if (!movie) return nullptr;
  const Sound_Definition* sound = movie->Find<Sound_Definition>(id);
  return sound ? Sound_Pointer(movie, sound) : nullptr;
}

Sound_Pointer Sound_Of(const std::shared_ptr<const Movie>& movie, const std::string& linkage) {
  if (!movie) return nullptr;
  const auto it = movie->exports.find(linkage);
  return it == movie->exports.end() ? nullptr : Sound_Of(movie, it->second);
}

std::shared_ptr<const Sprite> Timeline_Of(const std::shared_ptr<const Movie>& movie, const Sprite& sprite) {
  return std::shared_ptr<const Sprite>(movie, &sprite);
}

void Play_Sound_Tag(Sound_Engine& engine, const std::shared_ptr<const Movie>& movie, const Sprite& timeline,
                    Sound_Owner clip, std::size_t frame, const Control_Tag& tag) {
  if (const auto* start = std::get_if<Start_Sound>(&tag)) {
    engine.Start_Sound(start->class_name.empty() ? Sound_Of(movie, start->sound) : Sound_Of(movie, start->class_name),
                       start->info, clip);
  } else if (std::holds_alternative<Sound_Stream_Block>(tag) && movie) {
    engine.Stream_Frame(clip, Timeline_Of(movie, timeline), frame, movie->frame_rate);
  }
}

Sound_Engine::Sound_Engine(Sound_Output* output, const Sound_Limits& limits)
    : output_(output), limits_(limits), mixer_(limits.voices, limits.owners), cache_(limits.cache) {}

Sound_Engine::~Sound_Engine() { Unload(); }

void Sound_Engine::Start_Output() {
  if (output_ == nullptr || output_started_.load()) return;
  const std::lock_guard<std::mutex> lock(output_mutex_);
  if (output_started_.load()) return;
  output_->Start(*this);
  output_started_ = true;
}

void Sound_Engine::Unload() {
  {
    const std::lock_guard<std::mutex> lock(output_mutex_);
    if (output_started_.load() && output_ != nullptr) output_->Stop();
    output_started_ = false;
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  mixer_.Stop_All();
  mixer_.Clear_Groups();
  cache_.Clear();
  ended_.clear();
  streams_.clear();
  indexes_.clear();
}

std::uint64_t Sound_Engine::Add_Voice(std::unique_ptr<Sample_Source> source, const Voice_Plan& plan,
                                      Sound_Owner owner, const Sound_Definition* sound) {
  Voice& v = mixer_.Add(std::make_unique<Voice>(std::move(source), plan));
  v.owner = owner;
  v.sound = sound;
  return v.id;
}

std::uint64_t Sound_Engine::Start_Sound(const Sound_Pointer& sound, const Sound_Info& info, Sound_Owner owner) {
  if (!sound) return 0;
  std::uint64_t id = 0;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    const Sound_Definition* key = sound.get();
    const auto is_it = [key](const Voice& v) { return v.sound == key; };
    if (info.stop) {
      mixer_.Stop_If(is_it);
      return 0;
    }
    if (info.no_multiple && std::any_of(mixer_.voices().begin(), mixer_.voices().end(),
                                        [&](const std::unique_ptr<Voice>& v) { return is_it(*v); }))
      return 0;
    std::unique_ptr<Sample_Source> source = cache_.Open(sound);
    const std::optional<Sound_Facts> facts = cache_.Facts(sound);
    if (!source || !facts) return 0;
    // In and out points count frames at 44,100 a second, whatever the sound's rate.
    const auto at_rate = [&](std::uint32_t point) {
      return static_cast<std::size_t>(std::llround(point * facts->rate / kOutputRate));
    };
    Voice_Plan plan;
    plan.from = info.in_point ? at_rate(*info.in_point) : 0;
    plan.to = info.out_point ? std::min(facts->length, at_rate(*info.out_point + 1)) : facts->length;
    plan.loops = info.loops;
    plan.envelope = info.envelope;
    if (plan.from >= plan.to) return 0;
    id = Add_Voice(std::move(source), plan, owner, key);
  }
  Start_Output();
  return id;
}

std::uint64_t Sound_Engine::Button_Sound(const std::shared_ptr<const Movie>& movie, const Button& button,
                                         Button_Transition transition, Sound_Owner owner) {
  const tivolda::flash::Button_Sound& s = button.sounds[static_cast<std::size_t>(transition)];
  if (s.sound == 0) return 0;
  return Start_Sound(Sound_Of(movie, s.sound), s.info, owner);
}

std::uint64_t Sound_Engine::Play(const Sound_Pointer& sound, double offset_seconds, int loops, Sound_Owner owner) {
  if (!sound) return 0;
  std::uint64_t id = 0;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::unique_ptr<Sample_Source> source = cache_.Open(sound);
    const std::optional<Sound_Facts> facts = cache_.Facts(sound);
    if (!source || !facts) return 0;
    Voice_Plan plan;
    const double from = std::isfinite(offset_seconds) ? std::max(0.0, offset_seconds) * facts->rate : 0.0;
    plan.from = static_cast<std::size_t>(std::min(from, static_cast<double>(facts->length)));
    plan.to = facts->length;
    plan.loops = static_cast<std::uint32_t>(std::clamp(loops, 1, 0x7FFFFFFF));
    if (plan.from >= plan.to) return 0;
    id = Add_Voice(std::move(source), plan, owner, sound.get());
  }
  Start_Output();
  return id;
}

void Sound_Engine::Stop_Sound(const Sound_Definition* sound, std::optional<Sound_Owner> owner) {
  const std::lock_guard<std::mutex> lock(mutex_);
  mixer_.Stop_If([&](const Voice& v) { return v.sound == sound && (!owner || v.owner == *owner); });
}

void Sound_Engine::Stop_Owner(Sound_Owner owner) {
  const std::lock_guard<std::mutex> lock(mutex_);
  mixer_.Stop_If([&](const Voice& v) { return v.owner == owner; });
}

void Sound_Engine::Stop_All() {
  const std::lock_guard<std::mutex> lock(mutex_);
  mixer_.Stop_All();
}

void Sound_Engine::Stop_Owners(Sound_Owner first, Sound_Owner last) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto gone = [&](Sound_Owner o) { return o >= first && o <= last; };
  mixer_.Stop_If([&](const Voice& v) { return gone(v.owner); });
  for (auto it = streams_.begin(); it != streams_.end();) it = gone(it->first) ? streams_.erase(it) : std::next(it);
}

bool Sound_Engine::Playing(const Sound_Definition* sound) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return std::any_of(mixer_.voices().begin(), mixer_.voices().end(),
                     [&](const std::unique_ptr<Voice>& v) { return v->sound == sound; });
}

bool Sound_Engine::Playing_Voice(std::uint64_t voice) const { return Position_ms(voice).has_value(); }

std::optional<double> Sound_Engine::Position_ms(std::uint64_t voice) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  for (const std::unique_ptr<Voice>& v : mixer_.voices())
    if (v->id == voice) return v->position() * 1000.0 / v->rate();
  return std::nullopt;
}

std::optional<double> Sound_Engine::Duration_ms(const Sound_Pointer& sound) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const std::optional<Sound_Facts> facts = cache_.Facts(sound);
  if (!facts) return std::nullopt;
  return facts->length * 1000.0 / facts->rate;
}

std::vector<Voice_End> Sound_Engine::Take_Ended() {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Voice_End> taken;
  taken.swap(ended_);
  return taken;
}

std::vector<Voice_End> Sound_Engine::Take_Ended(Sound_Owner first, Sound_Owner last) {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Voice_End> taken;
  const auto mine = [&](const Voice_End& e) { return e.owner >= first && e.owner <= last; };
  std::copy_if(ended_.begin(), ended_.end(), std::back_inserter(taken), mine);
  ended_.erase(std::remove_if(ended_.begin(), ended_.end(), mine), ended_.end());
  return taken;
}

void Sound_Engine::Set_Volume(Sound_Owner owner, double volume) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (std::isfinite(volume)) mixer_.Group(owner).volume = volume;
}

double Sound_Engine::Volume(Sound_Owner owner) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return mixer_.Group_Of(owner).volume;
}

void Sound_Engine::Set_Pan(Sound_Owner owner, double pan) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!std::isfinite(pan)) return;
  Sound_Group& g = mixer_.Group(owner);
  g.pan = pan;
  g.transform = Pan_Transform(pan);
}

double Sound_Engine::Pan(Sound_Owner owner) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return mixer_.Group_Of(owner).pan;
}

void Sound_Engine::Set_Transform(Sound_Owner owner, const Sound_Transform& t) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!std::isfinite(t.ll) || !std::isfinite(t.lr) || !std::isfinite(t.rl) || !std::isfinite(t.rr)) return;
  Sound_Group& g = mixer_.Group(owner);
  g.transform = t;
  g.pan = t.rr - t.ll;
}

Sound_Transform Sound_Engine::Transform(Sound_Owner owner) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return mixer_.Group_Of(owner).transform;
}

std::shared_ptr<const Stream_Index> Sound_Engine::Index_Of(const std::shared_ptr<const Sprite>& sprite) {
  const auto it = indexes_.find(sprite.get());
  if (it != indexes_.end() && !it->second.sprite.expired()) return it->second.index;
  if (indexes_.size() >= limits_.timelines) indexes_.clear();
  std::shared_ptr<const Stream_Index> index = Stream_Index::Of(*sprite);
  indexes_[sprite.get()] = Known_Index{sprite, index};
  return index;
}

Sound_Stream* Sound_Engine::Stream_Of(const Timeline_Stream& t) {
  Voice* v = t.voice != 0 ? mixer_.Find(t.voice) : nullptr;
  return v ? static_cast<Sound_Stream*>(&v->source()) : nullptr;
}

void Sound_Engine::Stream_Frame(Sound_Owner timeline, const std::shared_ptr<const Sprite>& sprite, std::size_t frame,
                                double frame_rate) {
  if (!sprite) return;
  bool started = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::shared_ptr<const Stream_Index> index = Index_Of(sprite);
    const auto it = streams_.find(timeline);
    if (!index || frame >= index->frames.size()) {
      if (it != streams_.end()) {
        mixer_.Stop_If([&](const Voice& v) { return v.id == it->second.voice; });
        streams_.erase(it);
      }
      return;
    }
    if (it == streams_.end() && streams_.size() >= limits_.timelines) return;
    Timeline_Stream& t = streams_[timeline];
    // Played on from the frame before, perhaps over frames without a block
    // (which a host need not tell).
    const std::size_t count = index->frames.size();
    const auto next = [count](std::size_t f) { return f + 1 < count ? f + 1 : 0; };
    std::size_t passed = 1;
    bool same = t.sprite == sprite && t.expected < count;
    for (std::size_t f = t.expected; same && f != frame; f = next(f), ++passed)
      same = !index->frames[f].has_block && passed < count;
    t.sprite = sprite;
    t.expected = next(frame);
    Sound_Stream* playing = Stream_Of(t);
    if (same && playing) {
      playing->Timeline_Advanced(passed);
      return;
    }
    if (playing) mixer_.Stop_If([&](const Voice& v) { return v.id == t.voice; });
    t.voice = 0;
    std::unique_ptr<Sound_Stream> stream = Sound_Stream::Start(sprite, index, frame, frame_rate);
    if (!stream) return;
    t.voice = Add_Voice(std::move(stream), Voice_Plan{}, timeline, nullptr);
    t.started = ++streams_started_;
    started = true;
  }
  if (started) Start_Output();
}

void Sound_Engine::Stream_Stop(Sound_Owner timeline) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto it = streams_.find(timeline);
  if (it == streams_.end()) return;
  mixer_.Stop_If([&](const Voice& v) { return v.id == it->second.voice; });
  streams_.erase(it);
}

std::optional<long> Sound_Engine::Due(const Timeline_Stream& t) const {
  if (output_ == nullptr || !output_started_.load()) return std::nullopt;
  const Voice* v = t.voice != 0 ? mixer_.Find(t.voice) : nullptr;
  if (v == nullptr) return std::nullopt;
  return static_cast<const Sound_Stream&>(v->source()).Frames_Due(v->position(), output_->Queued_Frames());
}

std::optional<long> Sound_Engine::Stream_Frames_Due(Sound_Owner timeline) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto it = streams_.find(timeline);
  return it == streams_.end() ? std::nullopt : Due(it->second);
}

std::optional<int> Sound_Engine::Frames_To_Run() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  const Timeline_Stream* oldest = nullptr;
  for (const auto& [owner, t] : streams_)
    if (Due(t) && (oldest == nullptr || t.started < oldest->started)) oldest = &t;
  if (oldest == nullptr) return std::nullopt;
  // An output that stopped taking sound does not hold the pictures.
  const auto now = std::chrono::steady_clock::now();
  const std::uint64_t taken = output_->Frames_Taken();
  if (taken != last_taken_) {
    last_taken_ = taken;
    last_taken_at_ = now;
  } else if (now - last_taken_at_ > kStalled) {
    return std::nullopt;
  }
  const long due = *Due(*oldest);
  if (due < -1) return 0;
  return static_cast<int>(std::clamp<long>(due, 1, limits_.most_frames_run));
}

void Sound_Engine::Mix(std::int16_t* out, std::size_t frames) {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Voice_End> ended;
  mixer_.Mix(out, frames, ended);
  for (const Voice_End& e : ended) {
    if (e.sound == nullptr) continue;  // a stream: the timeline goes on without it
    if (ended_.size() >= limits_.ended) ended_.erase(ended_.begin());
    ended_.push_back(e);
  }
  frames_mixed_ += frames;
}

std::size_t Sound_Engine::voice_count() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return mixer_.voices().size();
}

std::size_t Sound_Engine::cached_bytes() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return cache_.bytes();
}

}  // namespace tivolda::flash
