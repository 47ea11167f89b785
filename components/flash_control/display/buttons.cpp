// Buttons: the children each state shows, and the states following the
// mouse. A push button pressed keeps the mouse until it is released (over
// it: release; away: release outside); a menu button (track as menu)
// answers a mouse pressed elsewhere and moved onto it. The transitions are
// the format's (Button_Action::Condition).
#include <vector>

#include "display_tree.hpp"
#include "geometry_query.hpp"

namespace tivolda::flash {

namespace {

using Phase = Button_Instance::Phase;

std::uint8_t State_Bit(Button_State s) {
  return s == Button_State::Up ? Button_Record::Up : s == Button_State::Over ? Button_Record::Over : Button_Record::Down;
}

// What a phase shows. A push button pressed and dragged away shows its over
// state; a menu button its up state.
Button_State Shown(Phase phase, bool menu) {
  switch (phase) {
    case Phase::Idle:
      return Button_State::Up;
    case Phase::Over_Up:
      return Button_State::Over;
    case Phase::Over_Down:
      return Button_State::Down;
    case Phase::Out_Down:
      return menu ? Button_State::Up : Button_State::Over;
  }
  return Button_State::Up;
}

// Where the mouse is towards a button or a clip acting as one.
Phase& Phase_Of(Instance& i) {
  if (auto* clip = As<Movie_Clip>(&i)) return clip->button_phase;
  return static_cast<Button_Instance&>(i).phase;
}

bool Track_As_Menu(const Instance& i) {
  return i.kind() == Instance_Kind::Button && static_cast<const Button_Instance&>(i).button->track_as_menu;
}

// The topmost button, or clip acting as one, under a point given in
// `instance`'s parent space.
std::shared_ptr<Instance> Button_At(const std::shared_ptr<Instance>& instance, Point p, const Movie& movie,
                                    Clip_Buttons* clips, bool root) {
  if (!instance->visible || instance->clip_depth) return nullptr;
  const Point local = instance->matrix.Inverted().Apply(p);
  if (instance->kind() == Instance_Kind::Button)
    return Instance_Contains(*instance, local, movie) ? instance : nullptr;
  if (instance->kind() != Instance_Kind::Clip) return nullptr;
  if (!root && clips && clips->Acts_As_Button(static_cast<Movie_Clip&>(*instance)))
    return Instance_Contains(*instance, local, movie) ? instance : nullptr;
  const Display_List& list = *instance->children();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (std::shared_ptr<Instance> hit = Button_At(it->second, local, movie, clips, false)) return hit;
  return nullptr;
}

}  // namespace

void Display_Tree::Show_State(Button_Instance& button, Button_State state, int nesting) {
  if (button.state == state && !button.shown.empty()) return;
  while (!button.shown.empty()) Erase(button.shown, button.shown.begin());
  button.state = state;
  const std::shared_ptr<const Button> definition = button.button;
  for (const Button_Record& record : definition->records) {
    if ((record.states & State_Bit(state)) == 0 || record.character == button.character_id) continue;
    const auto found = movie_->characters.find(record.character);
    if (found == movie_->characters.end() || button.shown.count(record.depth) != 0) continue;
    std::shared_ptr<Instance> child = Create(found->second, found->first, nesting + 1);
    if (!child) continue;
    child->matrix = record.matrix;
    child->color = definition->version == 1 && definition->legacy_color ? *definition->legacy_color : record.color;
    child->filters = record.filters;
    child->blend = record.blend;
    Instance& placed = *child;
    Insert(button.shown, button, record.depth, std::move(child));
    Start(placed, nesting + 1);
  }
  ++generation_;
}

void Display_Tree::Set_Phase(Button_Instance& button, Phase phase, std::uint16_t condition) {
  button.phase = phase;
  const Button_State state = Shown(phase, button.button->track_as_menu);
  if (state != button.state) {
    if (work_left_ == 0) work_left_ = limits_.max_work_per_frame;
    Show_State(button, state, Nesting_Of(&button));
  }
  if (events_) events_->Button_Transition(button, condition);
}

void Display_Tree::Set_Phase(Instance& target, Phase phase, std::uint16_t condition) {
  if (auto* button = As<Button_Instance>(&target)) return Set_Phase(*button, phase, condition);
  auto& clip = static_cast<Movie_Clip&>(target);
  clip.button_phase = phase;
  if (clip_buttons_) clip_buttons_->Clip_Transition(clip, condition);
}

Instance* Display_Tree::hot_instance(bool* over) const {
  Instance* hot = nullptr;
  if (auto pressed = pressed_.lock()) hot = pressed.get();
  else if (auto over_instance = over_.lock()) hot = over_instance.get();
  if (over) {
    const Phase phase = hot ? Phase_Of(*hot) : Phase::Idle;
    *over = phase == Phase::Over_Up || phase == Phase::Over_Down;
  }
  return hot;
}

Button_Instance* Display_Tree::hot_button() const { return As<Button_Instance>(hot_instance()); }

void Display_Tree::Mouse_Move(Point stage) {
  mouse_ = stage;
  Track_Mouse(false, false);
}

void Display_Tree::Mouse_Down(Point stage) {
  mouse_ = stage;
  const bool was_down = mouse_down_;
  mouse_down_ = true;
  Track_Mouse(!was_down, false);
}

void Display_Tree::Mouse_Up(Point stage) {
  mouse_ = stage;
  const bool was_down = mouse_down_;
  mouse_down_ = false;
  Track_Mouse(false, was_down);
}

void Display_Tree::Track_Mouse(bool pressed_now, bool released_now) {
  using C = Button_Action::Condition;
  mouse_known_ = true;
  std::shared_ptr<Instance> hit_instance = Button_At(root_, mouse_, *movie_, clip_buttons_, true);
  Instance* hit = hit_instance.get();
  // A button taken out of the tree lets the mouse go.
  std::shared_ptr<Instance> pressed_instance = pressed_.lock();
  if (pressed_instance && pressed_instance->parent == nullptr) pressed_instance.reset();
  if (Instance* pressed = pressed_instance.get()) {
    if (released_now) {
      if (Phase_Of(*pressed) == Phase::Over_Down) {
        Set_Phase(*pressed, Phase::Over_Up, C::Over_Down_To_Over_Up);
        over_ = pressed_instance;
      } else {
        Set_Phase(*pressed, Phase::Idle, C::Out_Down_To_Idle);
      }
      pressed_.reset();
    } else {
      if (hit == pressed && Phase_Of(*pressed) == Phase::Out_Down) {
        Set_Phase(*pressed, Phase::Over_Down, C::Out_Down_To_Over_Down);
      } else if (hit != pressed && Phase_Of(*pressed) == Phase::Over_Down) {
        Set_Phase(*pressed, Phase::Out_Down, C::Over_Down_To_Out_Down);
      }
      return;
    }
  }
  std::shared_ptr<Instance> over_instance = over_.lock();
  if (over_instance && over_instance->parent == nullptr) over_instance.reset();
  Instance* over = over_instance.get();
  if (over != hit) {
    if (over && Phase_Of(*over) == Phase::Over_Up) Set_Phase(*over, Phase::Idle, C::Over_Up_To_Idle);
    if (over && Phase_Of(*over) == Phase::Over_Down) Set_Phase(*over, Phase::Idle, C::Over_Down_To_Idle);
    over_ = hit_instance;
    if (hit && Phase_Of(*hit) == Phase::Idle) {
      if (!mouse_down_ || pressed_now) {
        Set_Phase(*hit, Phase::Over_Up, C::Idle_To_Over_Up);
      } else if (Track_As_Menu(*hit) && !pressed_now) {
        Set_Phase(*hit, Phase::Over_Down, C::Idle_To_Over_Down);
      }
    }
  }
  if (!hit) return;
  if (pressed_now && Phase_Of(*hit) == Phase::Over_Up) {
    Set_Phase(*hit, Phase::Over_Down, C::Over_Up_To_Over_Down);
    if (!Track_As_Menu(*hit)) pressed_ = hit_instance;
  } else if (released_now && Phase_Of(*hit) == Phase::Over_Down) {
    Set_Phase(*hit, Phase::Over_Up, C::Over_Down_To_Over_Up);
  }
}

}  // namespace tivolda::flash
