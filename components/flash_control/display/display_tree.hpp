// The display tree of one movie: the main timeline as the root clip, every
// placed character an instance under it. Frames are carried out as they
// play: placements, moves, replacements and removals by the rules of the
// format and of Adobe's player; going back in a timeline (a loop included)
// rebuilds it as Adobe's player does, keeping what stands in both frames.
// Buttons follow the mouse. A script engine drives it through the same
// calls (place, remove, jump, properties) and hears it through
// Display_Events.
//
// Bounds: instances alive at once, the work one frame may take (tags
// carried out, instances made) and the nesting of clips; past them the tree
// stops growing and the movie plays on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "display_events.hpp"
#include "instance.hpp"
#include "movie.hpp"

namespace tivolda::flash {

// Clips that act as buttons (a script gave them onPress, onRelease...):
// asked as the mouse moves, told of their transitions as buttons are (the
// conditions of Button_Action). The whole clip is its hit area; the buttons
// inside it no longer answer the mouse.
class Clip_Buttons {
 public:
  virtual ~Clip_Buttons() = default;
  virtual bool Acts_As_Button(Movie_Clip&) = 0;
  virtual void Clip_Transition(Movie_Clip&, std::uint16_t /*condition*/) = 0;
};

struct Display_Limits {
  std::size_t max_instances = 50000;
  std::size_t max_work_per_frame = std::size_t{1} << 18;
  int max_nesting = 32;
};

class Display_Tree {
 public:
  explicit Display_Tree(std::shared_ptr<const Movie> movie, const Display_Limits& limits = {},
                        Display_Events* events = nullptr);
  Display_Tree(const Display_Tree&) = delete;
  Display_Tree& operator=(const Display_Tree&) = delete;
  ~Display_Tree();

  const Movie& movie() const { return *movie_; }
  const std::shared_ptr<const Movie>& movie_ptr() const { return movie_; }
  Movie_Clip& root();
  const Movie_Clip& root() const;
  Rgba background() const { return background_; }
  void set_events(Display_Events* events) { events_ = events; }
  void set_clip_buttons(Clip_Buttons* clips) { clip_buttons_ = clips; }

  // The main timeline loops after its last frame (else it stops there).
  bool loop = true;

  // One frame on: every playing clip's play head moves (a clip of one frame
  // stands; the others loop), each frame carried out, clips in Adobe's order
  // (the last placed first, each its enterFrame then its play head); then
  // the buttons under a mouse that has not moved are found again.
  void Advance();
  // Moves a clip's play head to `frame` (0-based, clamped), carrying out the
  // frames between (going back: rebuilding), then plays or stops.
  void Go_To(Movie_Clip& clip, std::size_t frame, bool play);

  // For scripts: a new instance of a character at a depth of a clip (what
  // stood there goes), or null when it makes none or the bounds say no.
  // `prepare` sees the instance before it starts (its first frame, events).
  Instance* Place(Movie_Clip& parent, std::int32_t depth, std::uint16_t character, const std::string& name,
                  const std::function<void(Instance&)>& prepare = {});
  // For scripts: an instance made outside (an empty clip, a text field) at a
  // depth of a clip (what stood there goes), or null when the bounds say no.
  Instance* Place_Instance(Movie_Clip& parent, std::int32_t depth, std::shared_ptr<Instance> instance,
                           const std::string& name);
  // For scripts: a new clip of one empty frame (createEmptyMovieClip).
  Instance* Place_Empty_Clip(Movie_Clip& parent, std::int32_t depth, const std::string& name);
  // Takes an instance (and its children) out of the tree.
  void Remove(Instance& instance);
  // Exchanges what stands at two depths of a clip.
  void Swap_Depths(Movie_Clip& parent, std::int32_t a, std::int32_t b);
  // Something was changed from outside (a property, a text): drawn again.
  void Touch() { ++generation_; }

  // The mouse over the stage, in stage twips; the left button.
  void Mouse_Move(Point stage);
  void Mouse_Down(Point stage);
  void Mouse_Up(Point stage);
  // The keyboard, handed to the events (scripts answer it).
  void Key_Down(int code) {
    if (events_) events_->Key(true, code);
  }
  void Key_Up(int code) {
    if (events_) events_->Key(false, code);
  }
  void Char(char32_t c) {
    if (events_) events_->Character(c);
  }
  Point mouse() const { return mouse_; }
  bool mouse_down() const { return mouse_down_; }
  // The button the mouse is over (or pressed on), or null.
  Button_Instance* hot_button() const;
  // The button or clip acting as one that the mouse is over (or pressed
  // on), or null; and whether the mouse is over it now.
  Instance* hot_instance(bool* over = nullptr) const;

  // Whether frames to come would change nothing by themselves: no clip (the
  // main timeline included) plays more than one frame. Input and scripts
  // may still change the tree.
  bool Still() const;

  // Grows whenever anything on display changes; a host draws again when it moved.
  std::uint64_t generation() const { return generation_; }
  std::size_t live_instances() const { return live_; }
  std::uint64_t tick() const { return tick_; }
  const Display_Limits& limits() const { return limits_; }

 private:
  Instance* Place(Movie_Clip& parent, std::int32_t depth, const Character& character, std::uint16_t id,
                  const std::string& name, const std::function<void(Instance&)>& prepare = {});

  // timeline.cpp
  void Carry_Out(Movie_Clip& clip, std::size_t frame, bool actions);
  void Rebuild(Movie_Clip& clip, std::size_t frame);
  void Place_Tag(Movie_Clip& clip, const Place_Object& place, std::size_t frame);
  void Frame_Tag(Movie_Clip& clip, const Control_Tag& tag, std::size_t frame, bool actions);
  std::shared_ptr<Instance> Create(const Character& character, std::uint16_t id, int nesting);
  void Insert(Display_List& list, Instance& parent, std::int32_t depth, std::shared_ptr<Instance> instance);
  void Start(Instance& instance, int nesting);
  void Erase(Display_List& list, Display_List::iterator at);
  std::size_t Count(const Instance& instance) const;
  int Nesting_Of(const Instance* instance) const;
  bool Take_Work(std::size_t units = 1);

  // buttons.cpp
  void Show_State(Button_Instance& button, Button_State state, int nesting);
  void Set_Phase(Button_Instance& button, Button_Instance::Phase phase, std::uint16_t condition);
  void Set_Phase(Instance& target, Button_Instance::Phase phase, std::uint16_t condition);
  void Track_Mouse(bool pressed_now, bool released_now);

  // display_tree.cpp
  void Advance_Clip(Movie_Clip& clip);

  std::shared_ptr<const Movie> movie_;
  Display_Limits limits_;
  Display_Events* events_;
  Clip_Buttons* clip_buttons_ = nullptr;
  std::shared_ptr<Movie_Clip> root_;
  Rgba background_;
  std::unordered_set<std::uint16_t> init_actions_done_;
  std::size_t live_ = 0;
  std::size_t work_left_ = 0;
  std::uint64_t tick_ = 0, generation_ = 0, serials_ = 0;

  Point mouse_;
  bool mouse_down_ = false, mouse_known_ = false;
  std::weak_ptr<Instance> over_, pressed_;
  // Every clip in the order it was placed: a frame runs them newest first.
  std::vector<std::weak_ptr<Movie_Clip>> order_;
  bool In_Tree(const Instance& instance) const;
};

}  // namespace tivolda::flash
