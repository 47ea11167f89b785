// The sound of a movie, for its hosts: what the timelines start (StartSound,
// button sounds, streamed sound), what ActionScript's Sound objects do, and
// the mix the sound output pulls. Every call may come from the host's
// thread while the output's thread mixes.
//
// The engine starts the output on the first sound and stops it in Unload
// and when it ends; what it plays is held within Sound_Limits: 32 voices
// (a new one beyond that ends the oldest), a bounded cache of decoded
// sounds, a bounded list of sounds ended for onSoundComplete.
//
// Sounds are given as pointers that keep their movie alive (Sound_Of,
// Timeline_Of), since their data stays in the movie's bytes.
//
// The frame clock while a stream plays: the sound sets the pace
// (Frames_To_Run): a timeline that falls behind its stream runs the frames
// it missed without drawing them, so the sound goes on whole; a timeline
// ahead of its stream waits.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "mixer.hpp"
#include "movie.hpp"
#include "sound_cache.hpp"
#include "sound_output.hpp"
#include "sound_stream.hpp"

namespace tivolda::flash {

struct Sound_Limits {
  std::size_t voices = 32;
  Sound_Cache_Limits cache;
  std::size_t ended = 256;       // sounds ended, kept until taken
  std::size_t owners = 4096;     // owners with settings of their own
  std::size_t timelines = 4096;  // timelines whose stream blocks are known
  int most_frames_run = 8;       // frames a timeline behind its stream runs at once
};

// A movie's sound, and its timelines, as pointers that keep the movie alive.
// Null when the id (or linkage name, ExportAssets) names no sound.
Sound_Pointer Sound_Of(const std::shared_ptr<const Movie>& movie, std::uint16_t id);
Sound_Pointer Sound_Of(const std::shared_ptr<const Movie>& movie, const std::string& linkage);
std::shared_ptr<const Sprite> Timeline_Of(const std::shared_ptr<const Movie>& movie, const Sprite& sprite);

// A button's state changes that have a sound (DefineButtonSound), in the
// order of Button::sounds.
enum class Button_Transition : std::uint8_t { Over_Up_To_Idle, Idle_To_Over_Up, Over_Up_To_Over_Down, Over_Down_To_Over_Up };

class Sound_Engine;

// What a sound tag of a frame a timeline arrived at asks (the timeline of
// `clip`, a movie clip or the movie's main timeline, at `frame` from 0):
// StartSound and StartSound2 (its class name as a linkage name) start
// their sound, SoundStreamBlock keeps the timeline's stream going, the rest
// asks nothing.
void Play_Sound_Tag(Sound_Engine& engine, const std::shared_ptr<const Movie>& movie, const Sprite& timeline,
                    Sound_Owner clip, std::size_t frame, const Control_Tag& tag);

class Sound_Engine final : public Sound_Source {
 public:
  // The output (may be null: nothing is heard, nothing advances) outlives
  // the engine.
  explicit Sound_Engine(Sound_Output* output, const Sound_Limits& limits = {});
  ~Sound_Engine() override;
  Sound_Engine(const Sound_Engine&) = delete;
  Sound_Engine& operator=(const Sound_Engine&) = delete;

  // StartSound and button sounds: plays the sound with its sound info (in
  // and out points, loops, envelope; "no multiple": not while it plays;
  // "stop": ends every voice of it). Returns the voice, 0 for none.
  std::uint64_t Start_Sound(const Sound_Pointer& sound, const Sound_Info& info, Sound_Owner owner);
  // A button's sound for a state change, if it has one.
  std::uint64_t Button_Sound(const std::shared_ptr<const Movie>& movie, const Button& button,
                             Button_Transition transition, Sound_Owner owner);
  // Sound.start(offset, loops): from `offset` seconds in, `loops` times.
  std::uint64_t Play(const Sound_Pointer& sound, double offset_seconds, int loops, Sound_Owner owner);

  // Sound.stop(linkage): the sound's voices (of one owner, or everyone's).
  void Stop_Sound(const Sound_Definition* sound, std::optional<Sound_Owner> owner = std::nullopt);
  // Sound.stop() on a clip's Sound: every voice of the owner, its stream too.
  void Stop_Owner(Sound_Owner owner);
  // stopAllSounds: every voice, streams too (a playing timeline's stream
  // goes on at its next frame with a block).
  void Stop_All();
  // The owners from `first` to `last` are gone (a movie of a layer
  // unloaded): their voices and streams end.
  void Stop_Owners(Sound_Owner first, Sound_Owner last);

  bool Playing(const Sound_Definition* sound) const;
  bool Playing_Voice(std::uint64_t voice) const;
  // Sound.position: milliseconds into the sound; nothing once it ended.
  std::optional<double> Position_ms(std::uint64_t voice) const;
  // Sound.duration; nothing for a sound that is not played.
  std::optional<double> Duration_ms(const Sound_Pointer& sound);
  // The voices that ended since the last call, oldest first (onSoundComplete).
  std::vector<Voice_End> Take_Ended();
  // Those of the owners from `first` to `last` (a layer's), leaving the others'.
  std::vector<Voice_End> Take_Ended(Sound_Owner first, Sound_Owner last);

  // setVolume/getVolume, setPan/getPan, setTransform/getTransform of an
  // owner's sounds (owner 0: every sound, under the owners' own).
  void Set_Volume(Sound_Owner owner, double volume);
  double Volume(Sound_Owner owner) const;
  void Set_Pan(Sound_Owner owner, double pan);
  double Pan(Sound_Owner owner) const;
  void Set_Transform(Sound_Owner owner, const Sound_Transform& transform);
  Sound_Transform Transform(Sound_Owner owner) const;

  // A timeline entered `frame` while playing (after its tags): its stream
  // goes on, or starts there after a jump, a stop or when the frame starts
  // a stream. A host may tell only the frames with a block: frames between
  // without one count as played on. The stream follows `timeline`'s
  // settings.
  void Stream_Frame(Sound_Owner timeline, const std::shared_ptr<const Sprite>& sprite, std::size_t frame,
                    double frame_rate);
  // The timeline stopped (stop(), gotoAndStop, removed): its stream ends.
  void Stream_Stop(Sound_Owner timeline);
  // How many frames the timeline's stream has reached beyond the frame the
  // timeline shows (less than 0: it is behind the pictures); nothing when
  // no stream plays there or no output pulls.
  std::optional<long> Stream_Frames_Due(Sound_Owner timeline) const;
  // For the frame clock at each tick while a stream plays: frames to run
  // now, drawing only the last: as many as the oldest stream playing has
  // reached (1 when within a frame of it, at most
  // Sound_Limits::most_frames_run), 0 while the pictures are more than a
  // frame ahead of it. Nothing without a stream, without an output, or when
  // the output has taken nothing for half a second: the host's own clock.
  std::optional<int> Frames_To_Run() const;

  // The movie is unloaded: the output stops, every voice, stream, setting
  // and decoded sound goes (and with them the movie's bytes).
  void Unload();

  // The output's call: the next `frames` frames of the mix.
  void Mix(std::int16_t* out, std::size_t frames) override;
  std::uint64_t frames_mixed() const { return frames_mixed_.load(); }
  std::size_t voice_count() const;
  std::size_t cached_bytes() const;

 private:
  struct Timeline_Stream {
    std::shared_ptr<const Sprite> sprite;
    std::size_t expected = SIZE_MAX;  // the frame that follows when it plays on
    std::uint64_t voice = 0;
    std::uint64_t started = 0;  // for the oldest stream
  };

  std::uint64_t Add_Voice(std::unique_ptr<Sample_Source> source, const Voice_Plan& plan, Sound_Owner owner,
                          const Sound_Definition* sound);
  std::shared_ptr<const Stream_Index> Index_Of(const std::shared_ptr<const Sprite>& sprite);
  Sound_Stream* Stream_Of(const Timeline_Stream& t);
  std::optional<long> Due(const Timeline_Stream& t) const;
  void Start_Output();

  Sound_Output* output_;
  Sound_Limits limits_;
  std::mutex output_mutex_;  // starting and stopping the output
  std::atomic<bool> output_started_{false};
  std::atomic<std::uint64_t> frames_mixed_{0};

  mutable std::mutex mutex_;  // everything below
  Mixer mixer_;
  Sound_Cache cache_;
  std::vector<Voice_End> ended_;
  std::unordered_map<Sound_Owner, Timeline_Stream> streams_;
  std::uint64_t streams_started_ = 0;
  mutable std::uint64_t last_taken_ = 0;  // what the output had taken when last asked, and when
  mutable std::chrono::steady_clock::time_point last_taken_at_{};
  struct Known_Index {
    std::weak_ptr<const Sprite> sprite;
    std::shared_ptr<const Stream_Index> index;
  };
  std::unordered_map<const Sprite*, Known_Index> indexes_;
};

}  // namespace tivolda::flash
