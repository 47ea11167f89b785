// The display tree's sound hooks on the engine, and everything handed on.
#include "timeline_sounds.hpp"

namespace tivolda::flash {

namespace {

constexpr int kLayerShift = 40;  // serials below, layers above

// The button transitions with a sound, by their condition bit.
std::optional<tivolda::flash::Button_Transition> Transition_Of(std::uint16_t condition) {
  switch (condition) {
    case Button_Action::Over_Up_To_Idle: return Button_Transition::Over_Up_To_Idle;
    case Button_Action::Idle_To_Over_Up: return Button_Transition::Idle_To_Over_Up;
    case Button_Action::Over_Up_To_Over_Down: return Button_Transition::Over_Up_To_Over_Down;
    case Button_Action::Over_Down_To_Over_Up: return Button_Transition::Over_Down_To_Over_Up;
    default: return std::nullopt;
  }
}

}  // namespace

Sound_Owner First_Owner_Of_Layer(int layer) { return static_cast<Sound_Owner>(layer + 1) << kLayerShift; }
Sound_Owner Last_Owner_Of_Layer(int layer) { return First_Owner_Of_Layer(layer + 1) - 1; }

Sound_Owner Owner_Of(const Instance& instance, int layer) {
  return First_Owner_Of_Layer(layer) | (instance.serial & ((Sound_Owner{1} << kLayerShift) - 1));
}

void Timeline_Sounds::Placed(Instance& i) {
  if (next_) next_->Placed(i);
}

void Timeline_Sounds::Removed(Instance& i) {
  Stop_Streams(i);
  if (next_) next_->Removed(i);
}

void Timeline_Sounds::Stop_Streams(Instance& i) {
  if (i.kind() == Instance_Kind::Clip) engine_.Stream_Stop(Owner_Of(i, layer_));
  if (Display_List* children = i.children())
    for (auto& [depth, child] : *children) Stop_Streams(*child);
}

void Timeline_Sounds::Entering_Frame(Movie_Clip& clip) {
  if (!clip.playing) engine_.Stream_Stop(Owner_Of(clip, layer_));  // stopped since its last frame
  if (next_) next_->Entering_Frame(clip);
}

void Timeline_Sounds::Frame_Actions(Movie_Clip& clip, std::size_t frame, Span actions) {
  if (next_) next_->Frame_Actions(clip, frame, actions);
}

void Timeline_Sounds::Init_Actions(std::uint16_t sprite, Span actions) {
  if (next_) next_->Init_Actions(sprite, actions);
}

void Timeline_Sounds::Button_Transition(Button_Instance& button, std::uint16_t condition) {
  if (const auto transition = Transition_Of(condition)) {
    const Instance& owner = button.parent != nullptr ? *button.parent : static_cast<const Instance&>(button);
    engine_.Button_Sound(movie_, *button.button, *transition, Owner_Of(owner, layer_));
  }
  if (next_) next_->Button_Transition(button, condition);
}

void Timeline_Sounds::Sound_Tag(Movie_Clip& clip, const Control_Tag& tag) {
  Play_Sound_Tag(engine_, movie_, *clip.sprite, Owner_Of(clip, layer_), clip.frame, tag);
  if (next_) next_->Sound_Tag(clip, tag);
}

void Timeline_Sounds::Key(bool down, int code) {
  if (next_) next_->Key(down, code);
}

void Timeline_Sounds::Character(char32_t c) {
  if (next_) next_->Character(c);
}

}  // namespace tivolda::flash
