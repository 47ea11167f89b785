// The movies a control shows, one a layer, the higher above the lower, and
// the clock that says when the next frame is due.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "canvas.hpp"
#include "movie_reader.hpp"
#include "renderer.hpp"
#include "timeline.hpp"

namespace tivolda::swf {

class Stage {
 public:
  // Reads a movie into a layer. A load into layer 0 replaces every layer. A
  // movie that cannot be read leaves its layer empty; the error says why.
  bool Load(int layer, const std::uint8_t* data, std::size_t size, std::string& error);
  void Unload(int layer) { layers_.erase(layer); }

  bool empty() const { return layers_.empty(); }
  // The bottom movie sets the pace, the background and the frame numbers.
  Timeline* bottom() { return layers_.empty() ? nullptr : &layers_.begin()->second; }
  const Timeline* bottom() const { return layers_.empty() ? nullptr : &layers_.begin()->second; }
  double frame_rate() const { return layers_.empty() ? 12.0 : bottom()->movie().frame_rate; }

  // A background in place of the bottom movie's, or none to use its own.
  void set_background(std::optional<Rgba> background) { background_ = background; }
  const std::optional<Rgba>& background() const { return background_; }

  bool playing() const { return playing_; }
  void set_playing(bool playing) { playing_ = playing; }

  // One frame on for every layer, when playing.
  void Advance();
  // Draws every layer; an empty stage is all empty_argb.
  void Draw(Canvas& canvas, std::uint32_t empty_argb);

 private:
  std::map<int, Timeline> layers_;
  bool playing_ = true;
  std::optional<Rgba> background_;
  Renderer renderer_;
};

// Says how many frames are due at a given time for a frame rate, holding the
// rate on average; far behind, it drops the backlog instead of racing.
class Frame_Clock {
 public:
  void Start(double now_ms, double frame_rate);
  int Take_Due(double now_ms, int max_frames = 4);
  double period_ms() const { return period_ms_; }
  double next_due_ms() const { return next_due_ms_; }

 private:
  double period_ms_ = 1000.0 / 12;
  double next_due_ms_ = 0;
};

}  // namespace tivolda::swf
