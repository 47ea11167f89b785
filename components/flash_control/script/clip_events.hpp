// Clip events: the event bits of a placement's CLIPACTIONS record
// (onClipEvent), the handler method each event calls on a clip
// (onEnterFrame...), and the bounded reading of the record.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "characters.hpp"

namespace tivolda::flash::script {

#define TIVOLDA_AVM1_CLIP_EVENTS(E)              \
  E(Load, 0, u"onLoad")                          \
  E(Enter_Frame, 1, u"onEnterFrame")             \
  E(Unload, 2, u"onUnload")                      \
  E(Mouse_Move, 3, u"onMouseMove")               \
  E(Mouse_Down, 4, u"onMouseDown")               \
  E(Mouse_Up, 5, u"onMouseUp")                   \
  E(Key_Down, 6, u"onKeyDown")                   \
  E(Key_Up, 7, u"onKeyUp")                       \
  E(Data, 8, u"onData")                          \
  E(Initialize, 9, u"")                          \
  E(Press, 10, u"onPress")                       \
  E(Release, 11, u"onRelease")                   \
  E(Release_Outside, 12, u"onReleaseOutside")    \
  E(Roll_Over, 13, u"onRollOver")                \
  E(Roll_Out, 14, u"onRollOut")                  \
  E(Drag_Over, 15, u"onDragOver")                \
  E(Drag_Out, 16, u"onDragOut")                  \
  E(Key_Press, 17, u"")                          \
  E(Construct, 18, u"")

enum class Clip_Event : std::uint8_t {
#define TIVOLDA_AVM1_EVENT_ENUM(id, bit, handler) id = bit,
  TIVOLDA_AVM1_CLIP_EVENTS(TIVOLDA_AVM1_EVENT_ENUM)
#undef TIVOLDA_AVM1_EVENT_ENUM
};

constexpr std::uint32_t Event_Bit(Clip_Event e) { return 1u << static_cast<unsigned>(e); }
// The method a clip's script handler for the event has ("" when none).
std::u16string_view Handler_Name(Clip_Event e);

struct Clip_Action {
  std::uint32_t events = 0;  // Event_Bit()s
  std::uint8_t key = 0;      // Key_Press: the key code
  Span actions;
};

// The handlers of a CLIPACTIONS record (SWF 5: 16-bit event fields; from 6:
// 32-bit). A record cut short gives the handlers read before the cut.
std::vector<Clip_Action> Read_Clip_Actions(Span record, int swf_version);

}  // namespace tivolda::flash::script
