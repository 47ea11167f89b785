#include "timeline.hpp"

#include <algorithm>
#include <utility>

namespace tivolda::swf {

Timeline::Timeline(std::shared_ptr<const Movie> movie) : movie_(std::move(movie)) { Rewind(); }

void Timeline::Start_Clip(Display_Item& item, int nesting) {
  item.sprite.reset();
  const auto found = movie_->sprites.find(item.character);
  if (found == movie_->sprites.end() || nesting >= kMaxNesting || *live_clips_ >= kMaxClips) return;
  item.sprite = std::make_shared<Sprite_Instance>(found->second, live_clips_);
  Apply(found->second.frames.front(), item.sprite->list, nesting + 1);
}

void Timeline::Apply(const Frame& frame, Display_List& list, int nesting) {
  for (const Place& change : frame.changes) {
    if (work_left_ == 0) return;
    --work_left_;
    switch (change.kind) {
      case Place::Kind::Place: {
        Display_Item item;
        item.character = change.character.value_or(0);
        if (change.matrix) item.matrix = *change.matrix;
        if (change.color) item.color = *change.color;
        item.mask = change.mask;
        Display_Item& placed = list[change.depth];
        placed = std::move(item);
        Start_Clip(placed, nesting);
        break;
      }
      case Place::Kind::Move: {
        auto it = list.find(change.depth);
        if (it == list.end()) break;
        if (change.matrix) it->second.matrix = *change.matrix;
        if (change.color) it->second.color = *change.color;
        if (change.mask) it->second.mask = true;
        if (change.character && *change.character != it->second.character) {
          it->second.character = *change.character;
          Start_Clip(it->second, nesting);
        }
        break;
      }
      case Place::Kind::Remove:
        list.erase(change.depth);
        break;
    }
  }
}

void Timeline::Advance_Clips(Display_List& list, int nesting) {
  for (auto& [depth, item] : list) {
    if (!item.sprite || work_left_ == 0) continue;
    --work_left_;
    Sprite_Instance& clip = *item.sprite;
    Advance_Clips(clip.list, nesting + 1);
    if (clip.sprite->frames.size() == 1) continue;  // a still clip stays as it is
    if (clip.frame + 1 >= clip.sprite->frames.size()) {
      clip.frame = 0;
      clip.list.clear();
    } else {
      ++clip.frame;
    }
    Apply(clip.sprite->frames[clip.frame], clip.list, nesting + 1);
  }
}

void Timeline::Rewind() {
  work_left_ = kMaxChangesPerStep;
  frame_ = 0;
  list_.clear();
  Apply(movie_->frames.front(), list_, 0);
}

void Timeline::Advance() {
  work_left_ = kMaxChangesPerStep;
  if (frame_count() == 1) {  // a one-frame movie stands; its clips play on
    Advance_Clips(list_, 0);
    return;
  }
  if (frame_ + 1 >= frame_count()) {
    Rewind();
    return;
  }
  Advance_Clips(list_, 0);
  ++frame_;
  Apply(movie_->frames[frame_], list_, 0);
}

void Timeline::Go_To(std::size_t frame) {
  frame = std::min(frame, frame_count() - 1);
  if (frame < frame_) Rewind();
  work_left_ = kMaxChangesPerStep;
  while (frame_ < frame) {
    Advance_Clips(list_, 0);
    ++frame_;
    Apply(movie_->frames[frame_], list_, 0);
  }
}

}  // namespace tivolda::swf
