// Where voices take their samples from: the decoded samples of a sound,
// shared by every voice of it and kept within a memory bound, or, for a
// sound too long to keep (or when the bound is taken by sounds playing), a
// reader of the voice's own with a small window.
//
// A kept sound is decoded as far as its voices have reached, a piece at a
// time, so starting a long sound costs no more than its first piece. The
// bound counts every kept sound at its whole decoded size from the start,
// so what is held never passes it; sounds not playing are dropped, least
// recently used first, when room is needed or there are too many.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

#include "pcm_reader.hpp"

namespace tivolda::flash {

// A sound's frames, forward from any place.
class Sample_Source {
 public:
  Sample_Source(double rate, int channels) : rate_(rate), channels_(channels) {}
  virtual ~Sample_Source() = default;
  Sample_Source(const Sample_Source&) = delete;
  Sample_Source& operator=(const Sample_Source&) = delete;

  double rate() const { return rate_; }
  int channels() const { return channels_; }

  // The most frames one Fetch makes readable.
  static constexpr std::size_t kMaxFetch = 4096;
  // Makes frames [from, from + count) readable (count at most kMaxFetch);
  // returns how many of them are: fewer only where the sound ends.
  virtual std::size_t Fetch(std::size_t from, std::size_t count) = 0;
  // A frame the last Fetch made readable: channels() samples; the frames
  // made readable lie one after the other.
  virtual const std::int16_t* Frame(std::size_t index) const = 0;

 private:
  double rate_;
  int channels_;
};

struct Sound_Facts {
  double rate = 44100;
  int channels = 1;
  std::size_t length = 0;  // frames
};

struct Sound_Cache_Limits {
  std::size_t bytes = std::size_t{64} << 20;        // decoded samples kept, with each sound's bookkeeping
  std::size_t sound_bytes = std::size_t{16} << 20;  // the longest sound kept whole (95 s of stereo)
  std::size_t sounds = 4096;                        // sounds known at once
};

using Sound_Pointer = std::shared_ptr<const Sound_Definition>;

class Sound_Cache {
 public:
  explicit Sound_Cache(const Sound_Cache_Limits& limits = {}) : limits_(limits) {}
  ~Sound_Cache();
  Sound_Cache(const Sound_Cache&) = delete;
  Sound_Cache& operator=(const Sound_Cache&) = delete;

  // Rate, channels and length; nothing for a sound that is not played.
  std::optional<Sound_Facts> Facts(const Sound_Pointer& sound);
  // A source for a new voice of the sound; null for a sound not played.
  std::unique_ptr<Sample_Source> Open(const Sound_Pointer& sound);
  // Forgets every sound; sources already open go on with what they hold.
  void Clear();

  std::size_t bytes() const { return bytes_; }  // charged to the bound
  std::size_t count() const { return entries_.size(); }

  struct Decoded;

 private:
  struct Entry {
    Sound_Pointer sound;
    std::optional<Sound_Facts> facts;
    std::shared_ptr<Decoded> decoded;  // null when not kept
    std::size_t charge = 0;
    std::list<const Sound_Definition*>::iterator use;
  };

  Entry* Find(const Sound_Pointer& sound);
  bool Make_Room(std::size_t charge, const Entry* keep);
  void Drop(std::unordered_map<const Sound_Definition*, Entry>::iterator it);

  Sound_Cache_Limits limits_;
  std::size_t bytes_ = 0;
  std::unordered_map<const Sound_Definition*, Entry> entries_;
  std::list<const Sound_Definition*> uses_;  // most recent first
};

}  // namespace tivolda::flash
