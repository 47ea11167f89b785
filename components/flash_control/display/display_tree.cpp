// The tree's life: made from a movie with its first frame on display, one
// frame on at a time (every clip, the last placed first, a clip placed in
// this frame not moving on until the next), jumps, and the calls a script
// engine makes.
#include "display_tree.hpp"

#include <algorithm>
#include <vector>

namespace tivolda::flash {

Display_Tree::Display_Tree(std::shared_ptr<const Movie> movie, const Display_Limits& limits, Display_Events* events)
    : movie_(std::move(movie)), limits_(limits), events_(events), background_(movie_->background) {
  root_ = std::make_shared<Movie_Clip>(std::shared_ptr<const Sprite>(movie_, &movie_->main));
  order_.push_back(root_);
  live_ = 1;
  work_left_ = limits_.max_work_per_frame;
  Carry_Out(*root_, 0, true);
}

Display_Tree::~Display_Tree() = default;

Movie_Clip& Display_Tree::root() { return *root_; }
const Movie_Clip& Display_Tree::root() const { return *root_; }

void Display_Tree::Advance() {
  ++tick_;
  work_left_ = limits_.max_work_per_frame;
  // Adobe's order: the clip placed last goes first, each its enterFrame then
  // its own play head (a clip placed during this frame waits for the next).
  const std::vector<std::weak_ptr<Movie_Clip>> snapshot = order_;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    const std::shared_ptr<Movie_Clip> clip = it->lock();
    if (!clip || clip->born_tick == tick_ || !In_Tree(*clip)) continue;
    Advance_Clip(*clip);
  }
  order_.erase(std::remove_if(order_.begin(), order_.end(),
                              [this](const std::weak_ptr<Movie_Clip>& w) {
                                const std::shared_ptr<Movie_Clip> c = w.lock();
                                return !c || !In_Tree(*c);
                              }),
               order_.end());
  if (mouse_known_) Track_Mouse(false, false);
}

bool Display_Tree::In_Tree(const Instance& instance) const {
  const Instance* top = &instance;
  while (top->parent) top = top->parent;
  return top == root_.get();
}

void Display_Tree::Advance_Clip(Movie_Clip& clip) {
  if (events_) events_->Entering_Frame(clip);
  if (clip.born_tick != tick_ && clip.playing && clip.frame_count() > 1 &&
      (clip.parent != nullptr || &clip == root_.get())) {
    if (clip.frame + 1 < clip.frame_count()) {
      Carry_Out(clip, clip.frame + 1, true);
    } else if (&clip != root_.get() || loop) {
      Rebuild(clip, 0);
    } else {
      clip.playing = false;
    }
  }
}

namespace {

bool Plays(const Instance& instance) {
  if (const auto* clip = As<Movie_Clip>(const_cast<Instance*>(&instance)))
    if (clip->playing && clip->frame_count() > 1) return true;
  if (const Display_List* list = instance.children())
    for (const auto& [depth, child] : *list)
      if (Plays(*child)) return true;
  return false;
}

}  // namespace

bool Display_Tree::Still() const {
  if (root_->playing && root_->frame_count() > 1 && (loop || root_->frame + 1 < root_->frame_count())) return false;
  for (const auto& [depth, child] : root_->list)
    if (Plays(*child)) return false;
  return true;
}

void Display_Tree::Go_To(Movie_Clip& clip, std::size_t frame, bool play) {
  if (work_left_ == 0) work_left_ = limits_.max_work_per_frame;
  frame = std::min(frame, clip.frame_count() - 1);
  if (frame > clip.frame) {
    for (std::size_t f = clip.frame + 1; f <= frame && work_left_ > 0; ++f) Carry_Out(clip, f, f == frame);
    clip.frame = frame;
  } else if (frame < clip.frame) {
    Rebuild(clip, frame);
  }
  clip.playing = play;
}

Instance* Display_Tree::Place(Movie_Clip& parent, std::int32_t depth, std::uint16_t character, const std::string& name,
                              const std::function<void(Instance&)>& prepare) {
  const auto found = movie_->characters.find(character);
  if (found == movie_->characters.end()) return nullptr;
  return Place(parent, depth, found->second, character, name, prepare);
}

Instance* Display_Tree::Place_Empty_Clip(Movie_Clip& parent, std::int32_t depth, const std::string& name) {
  auto empty = std::make_shared<Sprite>();
  empty->frames.resize(1);
  return Place(parent, depth, Character(std::shared_ptr<const Sprite>(std::move(empty))), 0, name);
}

Instance* Display_Tree::Place(Movie_Clip& parent, std::int32_t depth, const Character& character, std::uint16_t id,
                              const std::string& name, const std::function<void(Instance&)>& prepare) {
  if (work_left_ == 0) work_left_ = limits_.max_work_per_frame;
  const int nesting = Nesting_Of(&parent) + 1;
  std::shared_ptr<Instance> instance = Create(character, id, nesting);
  if (!instance) return nullptr;
  const auto at = parent.list.find(depth);
  if (at != parent.list.end()) Erase(parent.list, at);
  instance->name = name;
  instance->placed_by_timeline = false;
  if (prepare) prepare(*instance);
  Instance& placed = *instance;
  Insert(parent.list, parent, depth, std::move(instance));
  Start(placed, nesting);
  return &placed;
}

Instance* Display_Tree::Place_Instance(Movie_Clip& parent, std::int32_t depth, std::shared_ptr<Instance> instance,
                                       const std::string& name) {
  const int nesting = Nesting_Of(&parent) + 1;
  if (!instance || nesting > limits_.max_nesting || live_ >= limits_.max_instances) return nullptr;
  if (work_left_ == 0) work_left_ = limits_.max_work_per_frame;
  instance->born_tick = tick_;
  const auto at = parent.list.find(depth);
  if (at != parent.list.end()) Erase(parent.list, at);
  instance->name = name;
  instance->placed_by_timeline = false;
  Instance& placed = *instance;
  Insert(parent.list, parent, depth, std::move(instance));
  Start(placed, nesting);
  return &placed;
}

void Display_Tree::Remove(Instance& instance) {
  Instance* parent = instance.parent;
  if (parent == nullptr || parent->children() == nullptr) return;
  Display_List& list = *parent->children();
  const auto at = list.find(instance.depth);
  if (at != list.end() && at->second.get() == &instance) Erase(list, at);
}

void Display_Tree::Swap_Depths(Movie_Clip& parent, std::int32_t a, std::int32_t b) {
  if (a == b) return;
  auto first = parent.list.extract(a), second = parent.list.extract(b);
  // What a script has moved the timeline no longer moves.
  if (!first.empty()) {
    first.key() = b;
    first.mapped()->depth = b;
    first.mapped()->placed_by_timeline = false;
    parent.list.insert(std::move(first));
  }
  if (!second.empty()) {
    second.key() = a;
    second.mapped()->depth = a;
    second.mapped()->placed_by_timeline = false;
    parent.list.insert(std::move(second));
  }
  ++generation_;
}

}  // namespace tivolda::flash
