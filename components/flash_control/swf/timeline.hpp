// A movie's display list as it stands at one frame, and the play head that
// walks the frames, looping back to the first after the last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "movie.hpp"

namespace tivolda::swf {

struct Display_Item {
  std::uint16_t character = 0;
  Matrix matrix;
  Color_Transform color;
};

using Display_List = std::map<std::uint16_t, Display_Item>;  // by depth, drawn in that order

void Apply_Frame(const Frame& frame, Display_List& list);

class Timeline {
 public:
  explicit Timeline(std::shared_ptr<const Movie> movie);

  const Movie& movie() const { return *movie_; }
  const Display_List& display_list() const { return list_; }
  std::size_t frame() const { return frame_; }
  std::size_t frame_count() const { return movie_->frames.size(); }

  void Advance();                   // next frame, the first after the last
  void Go_To(std::size_t frame);    // clamped to the last frame

 private:
  void Rewind();

  std::shared_ptr<const Movie> movie_;
  std::size_t frame_ = 0;
  Display_List list_;
};

}  // namespace tivolda::swf
