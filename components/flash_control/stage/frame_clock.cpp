// The frame clock: due frames counted against the period, a long backlog dropped.
#include "frame_clock.hpp"

#include <algorithm>

namespace tivolda::flash {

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

}  // namespace tivolda::flash
