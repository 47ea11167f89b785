// Says how many frames are due at a given time for a frame rate, holding the
// rate on average; far behind, it drops the backlog instead of racing.
#pragma once

namespace tivolda::flash {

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

}  // namespace tivolda::flash
