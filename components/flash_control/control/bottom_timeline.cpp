// The bottom movie's timeline: its tree's root clip.
#include "bottom_timeline.hpp"

namespace tivolda::flash {

std::size_t Bottom_Timeline::frame() const { return tree_->root().frame; }
std::size_t Bottom_Timeline::frame_count() const { return tree_->root().frame_count(); }
void Bottom_Timeline::Go_To(std::size_t frame) { tree_->Go_To(tree_->root(), frame, true); }
const Movie& Bottom_Timeline::movie() const { return tree_->movie(); }

}  // namespace tivolda::flash
