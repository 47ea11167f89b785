#include "stage.hpp"

#include <algorithm>

namespace tivolda::swf {

bool Stage::Load(int layer, const std::uint8_t* data, std::size_t size, std::string& error) {
  if (layer == 0) layers_.clear();
  layers_.erase(layer);
  Read_Result read = Read_Movie(data, size);
  if (!read.movie) {
    error = read.error;
    return false;
  }
  layers_.emplace(layer, Timeline(std::make_shared<const Movie>(std::move(*read.movie))));
  playing_ = true;
  return true;
}

void Stage::Advance() {
  if (!playing_) return;
  for (auto& [layer, timeline] : layers_) timeline.Advance();
}

void Stage::Draw(Canvas& canvas, std::uint32_t empty_argb) {
  if (layers_.empty()) {
    canvas.Clear(empty_argb);
    return;
  }
  bool first = true;
  for (const auto& [layer, timeline] : layers_) {
    renderer_.Draw(timeline, canvas, first, background_);
    first = false;
  }
}

void Frame_Clock::Start(double now_ms, double frame_rate) {
  period_ms_ = 1000.0 / std::clamp(frame_rate, 0.01, 1000.0);
  next_due_ms_ = now_ms + period_ms_;
}

int Frame_Clock::Take_Due(double now_ms, int max_frames) {
  int due = 0;
  while (now_ms >= next_due_ms_ && due < max_frames) {
    ++due;
    next_due_ms_ += period_ms_;
  }
  if (now_ms >= next_due_ms_) next_due_ms_ = now_ms + period_ms_;  // far behind
  return due;
}

}  // namespace tivolda::swf
