// What the host tells the player's objects as input arrives and the stage
// changes: each call broadcasts to the listeners of Key, Mouse, Stage or
// Selection (from outside any script; a script that throws or runs past
// the limits ends only its own call). Clip events (onClipEvent, a clip's
// own onMouseDown...) are the host's to call on the clips; these are the
// listener objects' share of the same input.
#pragma once

#include "../../vm.hpp"

namespace tivolda::flash::script {

// Key.onKeyDown / onKeyUp; the host's Last_Key_Code/Last_Key_Ascii already tell this key.
void Key_Pressed(Vm& vm);
void Key_Released(Vm& vm);

enum class Mouse_Event : std::uint8_t { Down, Up, Move, Wheel };
// Mouse.onMouseDown / onMouseUp / onMouseMove / onMouseWheel(delta).
void Mouse_Changed(Vm& vm, Mouse_Event event, int wheel_delta = 0);

// The screen the player reports (System.capabilities; the unscaled stage in full screen).
constexpr double kScreenWidth = 1024;
constexpr double kScreenHeight = 768;

// Stage.onResize, when the stage is not scaled (scaleMode "noScale") and its size changed.
void Stage_Resized(Vm& vm);
// The host went to or left full screen (Stage.displayState, fscommand "fullscreen"):
// onResize when not scaled, then onFullScreen(full).
void Full_Screen_Changed(Vm& vm, bool full);

// Keyboard focus moved from one display object to another (0: none):
// the old one's onKillFocus(new), the new one's onSetFocus(old), then the
// Selection listeners' onSetFocus(old, new).
void Focus_Moved(Vm& vm, Clip_Id from, Clip_Id to);

}  // namespace tivolda::flash::script
