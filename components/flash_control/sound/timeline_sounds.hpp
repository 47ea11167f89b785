// The display tree's sounds, for a host that plays a movie's tree: the
// sound tags of the frames its timelines arrive at, its buttons' sounds, and
// the end of a timeline's stream when the timeline stops or leaves the tree.
// Every hook is handed on to the next listener (a script engine's), so one
// tree can have both.
#pragma once

#include <memory>

#include "display_events.hpp"
#include "instance.hpp"
#include "sound_engine.hpp"

namespace tivolda::flash {

// The owner of a clip's sounds in a stage's layer: the instance's serial
// (the layer's main timeline has 0) under the layer's number, never 0.
Sound_Owner Owner_Of(const Instance& instance, int layer);
// Every owner of a layer, for Sound_Engine::Stop_Owners.
Sound_Owner First_Owner_Of_Layer(int layer);
Sound_Owner Last_Owner_Of_Layer(int layer);

class Timeline_Sounds final : public Display_Events {
 public:
  // The engine and the next listener (may be null) outlive this.
  Timeline_Sounds(Sound_Engine& engine, std::shared_ptr<const Movie> movie, int layer, Display_Events* next = nullptr)
      : engine_(engine), movie_(std::move(movie)), layer_(layer), next_(next) {}

  void Placed(Instance& i) override;
  void Removed(Instance& i) override;
  void Entering_Frame(Movie_Clip& clip) override;
  void Frame_Actions(Movie_Clip& clip, std::size_t frame, Span actions) override;
  void Init_Actions(std::uint16_t sprite, Span actions) override;
  void Button_Transition(Button_Instance& button, std::uint16_t condition) override;
  void Sound_Tag(Movie_Clip& clip, const Control_Tag& tag) override;
  void Key(bool down, int code) override;
  void Character(char32_t c) override;

 private:
  // The streams of a clip leaving the tree and of the clips inside it end.
  void Stop_Streams(Instance& i);

  Sound_Engine& engine_;
  std::shared_ptr<const Movie> movie_;
  int layer_;
  Display_Events* next_;
};

}  // namespace tivolda::flash
