// A movie's display list as it stands at one frame, and the play head that
// walks the frames, looping back to the first after the last. Movie clips
// placed on it play their own frames, one for each frame of the movie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "movie.hpp"

namespace tivolda::swf {

struct Sprite_Instance;

struct Display_Item {
  std::uint16_t character = 0;
  Matrix matrix;
  Color_Transform color;
  bool mask = false;
  std::shared_ptr<Sprite_Instance> sprite;  // when the character is a movie clip
};

using Display_List = std::map<std::uint16_t, Display_Item>;  // by depth, drawn in that order

struct Sprite_Instance {
  Sprite_Instance(const Sprite& s, std::shared_ptr<std::size_t> live) : sprite(&s), live_count(std::move(live)) {
    ++*live_count;
  }
  Sprite_Instance(const Sprite_Instance&) = delete;
  Sprite_Instance& operator=(const Sprite_Instance&) = delete;
  ~Sprite_Instance() { --*live_count; }

  const Sprite* sprite;
  std::size_t frame = 0;
  Display_List list;
  std::shared_ptr<std::size_t> live_count;
};

class Timeline {
 public:
  // Clips inside clips go this deep at most, and this many live at once;
  // beyond, they stay empty.
  static constexpr int kMaxNesting = 8;
  static constexpr std::size_t kMaxClips = 4096;
  // Display-list changes one step (a frame on, a rewind, a jump) applies at
  // most; a crafted movie cannot stall the player.
  static constexpr std::size_t kMaxChangesPerStep = 1u << 20;

  explicit Timeline(std::shared_ptr<const Movie> movie);

  const Movie& movie() const { return *movie_; }
  const Display_List& display_list() const { return list_; }
  std::size_t frame() const { return frame_; }
  std::size_t frame_count() const { return movie_->frames.size(); }
  std::size_t live_clips() const { return *live_clips_; }

  void Advance();                 // next frame, the first after the last
  void Go_To(std::size_t frame);  // clamped to the last frame

 private:
  void Rewind();
  void Apply(const Frame& frame, Display_List& list, int nesting);
  void Advance_Clips(Display_List& list, int nesting);
  void Start_Clip(Display_Item& item, int nesting);

  std::shared_ptr<const Movie> movie_;
  std::shared_ptr<std::size_t> live_clips_ = std::make_shared<std::size_t>(0);
  std::size_t frame_ = 0;
  Display_List list_;
  std::size_t work_left_ = 0;
};

}  // namespace tivolda::swf
