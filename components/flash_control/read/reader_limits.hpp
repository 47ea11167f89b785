// The bounds a movie is read under. Every count a file gives is checked
// against them, and what the movie holds in memory as a whole (its
// definitions, frames and timeline tags) is charged to one budget: once it
// is spent the movie stops growing, it keeps what was read before, and the
// reader ends there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tivolda::flash {

struct Reader_Limits {
  std::size_t max_body_bytes = std::size_t{512} << 20;   // a compressed movie's body, inflated
  std::size_t max_model_bytes = std::size_t{128} << 20;  // what the read movie takes in memory, as a whole
  std::size_t max_tags = std::size_t{1} << 22;           // tags walked, every timeline together
  std::size_t max_frames = 16000 * 4;                    // frames of one timeline
  std::size_t max_edges_per_shape = std::size_t{1} << 18;
  std::size_t max_glyphs_per_font = 65535;
};

class Movie_Budget {
 public:
  explicit Movie_Budget(std::size_t bytes) : left_(bytes) {}

  // Charges bytes; false (and spent from then on) when they do not fit.
  bool Take(std::size_t bytes) {
    if (spent_ || bytes > left_) {
      spent_ = true;
      return false;
    }
    left_ -= bytes;
    return true;
  }
  bool Fits(std::size_t bytes) const { return !spent_ && bytes <= left_; }
  std::size_t left() const { return spent_ ? 0 : left_; }
  bool spent() const { return spent_; }

 private:
  std::size_t left_;
  bool spent_ = false;
};

}  // namespace tivolda::flash
