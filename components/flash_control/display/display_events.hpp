// What the display tree tells whoever runs a movie's scripts and sounds, as
// it carries out frames and input. Every hook does nothing by default; a
// hook may change the tree (the tree walks its clips over a snapshot).
#pragma once

#include <cstddef>
#include <cstdint>

#include "characters.hpp"

namespace tivolda::flash {

class Instance;
class Movie_Clip;
class Button_Instance;

class Display_Events {
 public:
  virtual ~Display_Events() = default;

  // An instance entered the tree (by its parent's timeline, a button's
  // state or a script); its clip's first frame is already on display.
  virtual void Placed(Instance&) {}
  // An instance is about to leave the tree, with its children.
  virtual void Removed(Instance&) {}
  // A clip's turn in a frame, before its play head moves (enterFrame).
  virtual void Entering_Frame(Movie_Clip&) {}
  // The DoAction of a frame a clip arrived at, after that frame's display
  // changes; frames passed over by a jump give none.
  virtual void Frame_Actions(Movie_Clip&, std::size_t /*frame*/, Span /*actions*/) {}
  // DoInitAction: once for each clip definition, the first time its frame plays.
  virtual void Init_Actions(std::uint16_t /*sprite*/, Span /*actions*/) {}
  // A button's transition; `condition` is the bit of Button_Action::conditions.
  virtual void Button_Transition(Button_Instance&, std::uint16_t /*condition*/) {}
  // StartSound, StartSound2, SoundStreamHead and SoundStreamBlock of a frame arrived at.
  virtual void Sound_Tag(Movie_Clip&, const Control_Tag&) {}
  // The keyboard: a key's code as ActionScript's Key.getCode gives it, and characters typed.
  virtual void Key(bool /*down*/, int /*code*/) {}
  virtual void Character(char32_t) {}
};

}  // namespace tivolda::flash
