#include "timeline.hpp"

#include <algorithm>
#include <utility>

namespace tivolda::swf {

void Apply_Frame(const Frame& frame, Display_List& list) {
  for (const Place& change : frame.changes) {
    switch (change.kind) {
      case Place::Kind::Place: {
        Display_Item item;
        item.character = change.character.value_or(0);
        if (change.matrix) item.matrix = *change.matrix;
        if (change.color) item.color = *change.color;
        list[change.depth] = item;
        break;
      }
      case Place::Kind::Move: {
        auto it = list.find(change.depth);
        if (it == list.end()) break;
        if (change.character) it->second.character = *change.character;
        if (change.matrix) it->second.matrix = *change.matrix;
        if (change.color) it->second.color = *change.color;
        break;
      }
      case Place::Kind::Remove:
        list.erase(change.depth);
        break;
    }
  }
}

Timeline::Timeline(std::shared_ptr<const Movie> movie) : movie_(std::move(movie)) { Rewind(); }

void Timeline::Rewind() {
  frame_ = 0;
  list_.clear();
  Apply_Frame(movie_->frames.front(), list_);
}

void Timeline::Advance() {
  if (frame_ + 1 >= frame_count()) {
    Rewind();
    return;
  }
  ++frame_;
  Apply_Frame(movie_->frames[frame_], list_);
}

void Timeline::Go_To(std::size_t frame) {
  frame = std::min(frame, frame_count() - 1);
  if (frame < frame_) Rewind();
  while (frame_ < frame) {
    ++frame_;
    Apply_Frame(movie_->frames[frame_], list_);
  }
}

}  // namespace tivolda::swf
