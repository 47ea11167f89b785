// The tags of a timeline's frames (placements, removals, actions, sounds,
// labels, the background) and the movie-wide settings tags.
#include "primitives.hpp"
#include "style_reader.hpp"
#include "tag_readers.hpp"

namespace tivolda::flash {

namespace {

std::size_t Cost_Of(const Place_Object& p) {
  return (p.name ? p.name->size() : 0) + (p.class_name ? p.class_name->size() : 0) +
         (p.filters ? p.filters->size() * sizeof(Filter) : 0);
}

}  // namespace

void Read_Place_Object(Reading& reading, Bit_Reader& r, int version, Timeline_Site& site) {
  Place_Object place;
  place.version = version;
  if (version == 1) {
    place.character = r.U16();
    place.depth = r.U16();
    place.matrix = Read_Matrix(r);
    if (r.overrun()) return;
    if (r.remaining() > 0) {
      const Color_Transform cx = Read_Color_Transform(r, false);
      if (!r.overrun()) place.color = cx;
    }
    reading.Add(site, std::move(place));
    return;
  }
  const std::uint8_t flags = r.U8();
  const std::uint8_t more = version >= 3 ? r.U8() : 0;
  place.depth = r.U16();
  place.move = (flags & 0x01) != 0;
  const bool has_character = (flags & 0x02) != 0;
  if ((more & 0x08) != 0 || ((more & 0x10) != 0 && has_character)) place.class_name = r.String();
  if (has_character) place.character = r.U16();
  if (flags & 0x04) place.matrix = Read_Matrix(r);
  if (flags & 0x08) place.color = Read_Color_Transform(r, true);
  if (flags & 0x10) place.ratio = r.U16();
  if (flags & 0x20) place.name = r.String();
  if (flags & 0x40) place.clip_depth = r.U16();
  if (more & 0x01) place.filters = Read_Filters(r);
  if (more & 0x02) place.blend = Blend_Mode_Of(r.U8());
  if (more & 0x04) place.cache_as_bitmap = r.U8() != 0;
  if (more & 0x20) r.U8();  // visible (a later format's)
  if (more & 0x40) Read_Color(r, true);  // opaque background (a later format's)
  if (r.overrun()) return;
  if (flags & 0x80) place.clip_actions = r.Rest();
  if (!place.move && !place.character) return;  // nothing to place
  const std::size_t extra = Cost_Of(place);
  reading.Add(site, std::move(place), extra);
}

void Read_Remove_Object(Reading& reading, Bit_Reader& r, int version, Timeline_Site& site) {
  Remove_Object remove;
  if (version == 1) remove.character = r.U16();
  remove.depth = r.U16();
  if (!r.overrun()) reading.Add(site, remove);
}

void Read_Do_Action(Reading& reading, Bit_Reader& r, int, Timeline_Site& site) {
  reading.Add(site, Do_Action{r.Rest()});
}

void Read_Do_Init_Action(Reading& reading, Bit_Reader& r, int, Timeline_Site& site) {
  Do_Init_Action init;
  init.sprite = r.U16();
  init.actions = r.Rest();
  if (!r.overrun()) reading.Add(site, init);
}

void Read_Start_Sound(Reading& reading, Bit_Reader& r, int version, Timeline_Site& site) {
  Start_Sound start;
  if (version == 1) {
    start.sound = r.U16();
  } else {
    start.class_name = r.String();
  }
  start.info = Read_Sound_Info(r);
  if (r.overrun()) return;
  const std::size_t extra = start.class_name.size() + start.info.envelope.size() * sizeof(Sound_Info::Envelope_Point);
  reading.Add(site, std::move(start), extra);
}

void Read_Sound_Stream_Head(Reading& reading, Bit_Reader& r, int, Timeline_Site& site) {
  Sound_Stream_Head head;
  const std::uint8_t playback = r.U8(), stream = r.U8();
  head.playback_rate = (playback >> 2) & 3u;
  head.playback_sixteen_bit = (playback & 2) != 0;
  head.playback_stereo = (playback & 1) != 0;
  head.format = stream >> 4;
  head.rate = (stream >> 2) & 3u;
  head.sixteen_bit = (stream & 2) != 0;
  head.stereo = (stream & 1) != 0;
  head.samples_per_block = r.U16();
  if (head.format == 2 && r.remaining() >= 2) head.latency_seek = r.S16();
  if (!r.overrun()) reading.Add(site, head);
}

void Read_Sound_Stream_Block(Reading& reading, Bit_Reader& r, int, Timeline_Site& site) {
  reading.Add(site, Sound_Stream_Block{r.Rest()});
}

void Read_Set_Background(Reading& reading, Bit_Reader& r, int, Timeline_Site& site) {
  const Rgba color = Read_Color(r, false);
  if (r.overrun() || !site.main) return;
  if (!reading.background_set) {
    reading.movie.background = color;
    reading.background_set = true;
  }
  reading.Add(site, Set_Background{color});
}

void Read_Frame_Label(Reading& reading, Bit_Reader& r, int, Timeline_Site& site) {
  std::string label = r.String();
  if (site.frame == nullptr || label.empty() || !reading.budget.Take(sizeof(std::string) + label.size())) return;
  site.frame->labels.push_back(std::move(label));
}

void Read_Export_Assets(Reading& reading, Bit_Reader& r, int, Timeline_Site&) {
  const std::size_t count = r.U16();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t id = r.U16();
    std::string name = r.String();
    if (r.overrun() || !reading.budget.Take(64 + name.size())) return;
    reading.movie.exports.emplace(std::move(name), id);
  }
}

void Read_Define_Scaling_Grid(Reading& reading, Bit_Reader& r, int, Timeline_Site&) {
  const std::uint16_t id = r.U16();
  const Rect grid = Read_Rect(r);
  if (r.overrun() || grid.empty() || !reading.budget.Take(64)) return;
  reading.movie.scaling_grids[id] = grid;
}

void Read_File_Attributes(Reading& reading, Bit_Reader& r, int, Timeline_Site&) {
  const std::uint32_t flags = r.U32();
  if (!r.overrun()) reading.movie.file_attributes = flags;
}

void Read_Script_Limits(Reading& reading, Bit_Reader& r, int, Timeline_Site&) {
  const std::uint16_t recursion = r.U16(), timeout = r.U16();
  if (r.overrun()) return;
  reading.movie.max_recursion = recursion;
  reading.movie.script_timeout_s = timeout;
}

}  // namespace tivolda::flash
