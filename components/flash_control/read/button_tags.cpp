// Buttons: DefineButton and DefineButton2 (state records, actions by
// condition), DefineButtonCxform and DefineButtonSound for a button
// defined before.
#include <memory>

#include "primitives.hpp"
#include "style_reader.hpp"
#include "tag_readers.hpp"

namespace tivolda::flash {

namespace {

bool Read_Records(Bit_Reader& r, int version, Button& button) {
  for (;;) {
    const std::uint8_t flags = r.U8();
    if (flags == 0 || r.overrun()) return !r.overrun();
    Button_Record record;
    record.states = flags & 0x0F;
    record.character = r.U16();
    record.depth = r.U16();
    record.matrix = Read_Matrix(r);
    if (version >= 2) {
      record.color = Read_Color_Transform(r, true);
      if (flags & 0x10) record.filters = Read_Filters(r);
      if (flags & 0x20) record.blend = Blend_Mode_Of(r.U8());
    }
    if (r.overrun()) return false;
    button.records.push_back(std::move(record));
  }
}

std::size_t Cost_Of(const Button& button) {
  std::size_t cost = sizeof(Button) + button.actions.size() * sizeof(Button_Action);
  for (const Button_Record& rec : button.records) cost += sizeof(Button_Record) + rec.filters.size() * sizeof(Filter);
  return cost;
}

}  // namespace

Sound_Info Read_Sound_Info(Bit_Reader& r) {
  Sound_Info info;
  const std::uint8_t flags = r.U8();
  info.stop = (flags & 0x20) != 0;
  info.no_multiple = (flags & 0x10) != 0;
  if (flags & 0x01) info.in_point = r.U32();
  if (flags & 0x02) info.out_point = r.U32();
  if (flags & 0x04) info.loops = r.U16();
  if (flags & 0x08) {
    const std::size_t points = r.U8();
    for (std::size_t i = 0; i < points && !r.overrun(); ++i) {
      Sound_Info::Envelope_Point p;
      p.position = r.U32();
      p.left = r.U16();
      p.right = r.U16();
      info.envelope.push_back(p);
    }
  }
  return info;
}

void Read_Define_Button(Reading& reading, Bit_Reader& r, int version, Timeline_Site&) {
  const std::uint16_t id = r.U16();
  auto button = std::make_shared<Button>();
  button->version = version;
  if (version == 1) {
    if (!Read_Records(r, 1, *button)) return;
    Button_Action action;
    action.conditions = Button_Action::Over_Down_To_Over_Up;  // DefineButton's one action: release
    action.actions = r.Rest();
    if (!action.actions.empty()) button->actions.push_back(action);
  } else {
    button->track_as_menu = (r.U8() & 0x01) != 0;
    const std::size_t offset_at = r.position();
    const std::size_t action_offset = r.U16();
    if (!Read_Records(r, 2, *button)) return;
    if (action_offset != 0 && offset_at + action_offset <= r.size()) {
      Bit_Reader actions(r.here() - r.position() + offset_at + action_offset, r.size() - offset_at - action_offset);
      for (;;) {
        const std::size_t start = actions.position();
        const std::size_t size = actions.U16();
        Button_Action action;
        const std::uint8_t low = actions.U8(), high = actions.U8();
        action.conditions = static_cast<std::uint16_t>(low | ((high & 1u) << 8));
        action.key = high >> 1;
        const std::size_t body = size >= 4 ? size - 4 : 0;
        action.actions = size == 0 ? actions.Rest() : actions.Bytes(body);
        if (actions.overrun() && action.actions.empty()) break;
        button->actions.push_back(action);
        if (size == 0 || actions.remaining() == 0 || actions.position() <= start) break;
      }
    }
  }
  if (reading.Define(id, button, Cost_Of(*button))) reading.buttons[id] = button;
}

void Read_Define_Button_Cxform(Reading& reading, Bit_Reader& r, int, Timeline_Site&) {
  const auto found = reading.buttons.find(r.U16());
  if (found == reading.buttons.end()) return;
  const Color_Transform cx = Read_Color_Transform(r, false);
  if (!r.overrun()) found->second->legacy_color = cx;
}

void Read_Define_Button_Sound(Reading& reading, Bit_Reader& r, int, Timeline_Site&) {
  const auto found = reading.buttons.find(r.U16());
  if (found == reading.buttons.end()) return;
  std::array<Button_Sound, 4> sounds{};
  for (Button_Sound& s : sounds) {
    s.sound = r.U16();
    if (s.sound != 0) s.info = Read_Sound_Info(r);
  }
  if (!r.overrun()) found->second->sounds = sounds;
}

}  // namespace tivolda::flash
