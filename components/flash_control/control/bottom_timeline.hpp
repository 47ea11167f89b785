// The bottom movie's main timeline as IShockwaveFlash speaks of it: the
// frame shown (0-based), the frames it has, a jump, the movie.
#pragma once

#include <cstddef>

#include "display_tree.hpp"

namespace tivolda::flash {

class Bottom_Timeline {
 public:
  explicit Bottom_Timeline(Display_Tree& tree) : tree_(&tree) {}
  std::size_t frame() const;
  std::size_t frame_count() const;
  // Carries out the frames up to `frame` (clamped); playing or not stays the stage's.
  void Go_To(std::size_t frame);
  const Movie& movie() const;

 private:
  Display_Tree* tree_;
};

}  // namespace tivolda::flash
