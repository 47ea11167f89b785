// Clip event handlers and CLIPACTIONS records.
#include "clip_events.hpp"

#include "actions.hpp"

namespace tivolda::flash::script {

std::u16string_view Handler_Name(Clip_Event e) {
  switch (e) {
#define TIVOLDA_AVM1_EVENT_NAME(id, bit, handler) \
  case Clip_Event::id: return handler;
    TIVOLDA_AVM1_CLIP_EVENTS(TIVOLDA_AVM1_EVENT_NAME)
#undef TIVOLDA_AVM1_EVENT_NAME
  }
  return u"";
}

std::vector<Clip_Action> Read_Clip_Actions(Span record, int swf_version) {
  std::vector<Clip_Action> out;
  Operand_Reader r(record);
  const bool wide = swf_version >= 6;
  r.U16();                        // reserved
  wide ? r.U32() : r.U16();       // every event used
  while (r.ok() && !r.at_end()) {
    const std::uint32_t events = wide ? r.U32() : r.U16();
    if (!r.ok() || events == 0) break;
    std::uint32_t size = r.U32();
    if (!r.ok()) break;
    Clip_Action a;
    a.events = events;
    if (events & Event_Bit(Clip_Event::Key_Press)) {
      a.key = r.U8();
      if (size > 0) --size;
    }
    const std::size_t at = r.position();
    if (!r.ok() || at + size > record.size) break;
    a.actions = Span{record.data + at, size};
    out.push_back(a);
    r.Skip(size);
  }
  return out;
}

}  // namespace tivolda::flash::script
