// The cache of decoded sounds and the two kinds of sample source.
#include "sound_cache.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tivolda::flash {

namespace {

// What knowing one sound costs besides its samples.
constexpr std::size_t kEntryBytes = 256;
// Frames decoded at a time beyond what a voice asks for.
constexpr std::size_t kPiece = 8192;

std::size_t Sample_Bytes(const Sound_Facts& f) {
  return f.length * static_cast<std::size_t>(f.channels) * sizeof(std::int16_t);
}

Sound_Facts Facts_Of(const Pcm_Reader& r) { return {r.rate(), r.channels(), r.length()}; }

}  // namespace

struct Sound_Cache::Decoded {
  Sound_Pointer sound;  // keeps the data alive while decoding
  Sound_Facts facts;
  std::unique_ptr<Pcm_Reader> reader;  // while not all is decoded
  std::vector<std::int16_t> samples;

  std::size_t ch() const { return static_cast<std::size_t>(facts.channels); }
  std::size_t frames() const { return samples.size() / ch(); }

  void Ensure(std::size_t end) {
    if (frames() >= std::min(end, facts.length)) return;
    if (!reader) {
      samples.clear();
      reader = Open_Sound_Reader(*sound);
      if (!reader || reader->length() != facts.length || reader->channels() != facts.channels) reader.reset();
    }
    samples.reserve(facts.length * ch());
    const std::size_t have = frames();
    const std::size_t target = std::min(facts.length, std::max(end, have + kPiece));
    samples.resize(target * ch());
    if (reader) reader->Read(samples.data() + have * ch(), target - have);  // silence if it cannot be read again
    if (frames() >= facts.length) reader.reset();
  }

  // When no voice is left on a sound decoded part of the way, what is done
  // is dropped with its decoder; it is decoded again when played again.
  void Release_Partial() {
    if (frames() >= facts.length) return;
    reader.reset();
    samples = {};
  }
};

namespace {

class Kept_Source final : public Sample_Source {
 public:
  explicit Kept_Source(std::shared_ptr<Sound_Cache::Decoded> d)
      : Sample_Source(d->facts.rate, d->facts.channels), d_(std::move(d)) {}
  ~Kept_Source() override {
    if (d_.use_count() == 2) d_->Release_Partial();  // only the cache and this
  }
  std::size_t Fetch(std::size_t from, std::size_t count) override {
    d_->Ensure(from + count);
    const std::size_t have = d_->frames();
    return from >= have ? 0 : std::min(count, have - from);
  }
  const std::int16_t* Frame(std::size_t index) const override { return d_->samples.data() + index * d_->ch(); }

 private:
  std::shared_ptr<Sound_Cache::Decoded> d_;
};

// A reader of the voice's own, with a window of kMaxFetch frames.
class Own_Source final : public Sample_Source {
 public:
  Own_Source(Sound_Pointer sound, std::unique_ptr<Pcm_Reader> reader)
      : Sample_Source(reader->rate(), reader->channels()),
        sound_(std::move(sound)),
        reader_(std::move(reader)),
        window_(kMaxFetch * static_cast<std::size_t>(channels())) {}

  std::size_t Fetch(std::size_t from, std::size_t count) override {
    const std::size_t ch = static_cast<std::size_t>(channels());
    count = std::min(count, kMaxFetch);
    if (from < start_) {
      reader_->Rewind();
      start_ = frames_ = 0;
    }
    if (from >= start_ + frames_) {
      frames_ = 0;
      while (reader_->position() < from) {
        if (reader_->Read(window_.data(), std::min(kMaxFetch, from - reader_->position())) == 0) break;
      }
      start_ = reader_->position();
    } else if (from > start_) {
      const std::size_t gone = from - start_;
      std::memmove(window_.data(), window_.data() + gone * ch, (frames_ - gone) * ch * sizeof(std::int16_t));
      frames_ -= gone;
      start_ = from;
    }
    if (frames_ < count) frames_ += reader_->Read(window_.data() + frames_ * ch, count - frames_);
    return from < start_ ? 0 : std::min(count, frames_);
  }
  const std::int16_t* Frame(std::size_t index) const override {
    return window_.data() + (index - start_) * static_cast<std::size_t>(channels());
  }

 private:
  Sound_Pointer sound_;  // keeps the data alive
  std::unique_ptr<Pcm_Reader> reader_;
  std::vector<std::int16_t> window_;
  std::size_t start_ = 0, frames_ = 0;  // the frames the window holds
};

}  // namespace

Sound_Cache::~Sound_Cache() = default;

void Sound_Cache::Clear() {
  entries_.clear();
  uses_.clear();
  bytes_ = 0;
}

void Sound_Cache::Drop(std::unordered_map<const Sound_Definition*, Entry>::iterator it) {
  bytes_ -= it->second.charge;
  uses_.erase(it->second.use);
  entries_.erase(it);
}

bool Sound_Cache::Make_Room(std::size_t charge, const Entry* keep) {
  const bool adding = keep == nullptr;
  auto full = [&] {
    return bytes_ + charge > limits_.bytes || (adding && entries_.size() >= limits_.sounds);
  };
  auto candidate = uses_.end();
  while (full()) {
    // The least recently used sound that no voice is playing.
    bool found = false;
    while (candidate != uses_.begin()) {
      --candidate;
      const auto it = entries_.find(*candidate);
      const Entry& e = it->second;
      if (&e == keep || (e.decoded && e.decoded.use_count() > 1)) continue;
      ++candidate;  // the one after it, which stays valid
      Drop(it);
      found = true;
      break;
    }
    if (!found) return false;
  }
  return true;
}

Sound_Cache::Entry* Sound_Cache::Find(const Sound_Pointer& sound) {
  const auto it = entries_.find(sound.get());
  if (it != entries_.end()) {
    uses_.splice(uses_.begin(), uses_, it->second.use);
    return &it->second;
  }
  if (!Make_Room(kEntryBytes, nullptr)) return nullptr;
  Entry e;
  e.sound = sound;
  if (const std::unique_ptr<Pcm_Reader> reader = Open_Sound_Reader(*sound)) e.facts = Facts_Of(*reader);
  e.charge = kEntryBytes;
  bytes_ += kEntryBytes;
  uses_.push_front(sound.get());
  e.use = uses_.begin();
  return &entries_.emplace(sound.get(), std::move(e)).first->second;
}

std::optional<Sound_Facts> Sound_Cache::Facts(const Sound_Pointer& sound) {
  if (!sound) return std::nullopt;
  if (const Entry* e = Find(sound)) return e->facts;
  if (const std::unique_ptr<Pcm_Reader> reader = Open_Sound_Reader(*sound)) return Facts_Of(*reader);
  return std::nullopt;
}

std::unique_ptr<Sample_Source> Sound_Cache::Open(const Sound_Pointer& sound) {
  if (!sound) return nullptr;
  Entry* e = Find(sound);
  if (e && !e->facts) return nullptr;
  if (e && !e->decoded) {
    const std::size_t charge = Sample_Bytes(*e->facts);
    if (charge <= limits_.sound_bytes && Make_Room(charge, e)) {
      e->decoded = std::make_shared<Decoded>();
      e->decoded->sound = sound;
      e->decoded->facts = *e->facts;
      e->charge += charge;
      bytes_ += charge;
    }
  }
  if (e && e->decoded) return std::make_unique<Kept_Source>(e->decoded);
  std::unique_ptr<Pcm_Reader> reader = Open_Sound_Reader(*sound);
  if (!reader) return nullptr;
  return std::make_unique<Own_Source>(sound, std::move(reader));
}

}  // namespace tivolda::flash
