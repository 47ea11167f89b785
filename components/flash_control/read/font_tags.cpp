// Fonts (DefineFont 1-3, with DefineFontInfo 1-2 for the first), static
// texts (DefineText 1-2) and edit texts (DefineEditText).
#include <algorithm>
#include <memory>

#include "primitives.hpp"
#include "shape_reader.hpp"
#include "tag_readers.hpp"

namespace tivolda::flash {

namespace {

std::string Without_Trailing_Zeros(std::string s) {
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

std::size_t Cost_Of(const Font& font) {
  std::size_t cost = sizeof(Font) + font.name.size() + font.kerning.size() * sizeof(Kerning);
  for (const Glyph& g : font.glyphs) cost += sizeof(Glyph) + Cost_Of(g.outline) - sizeof(Shape);
  return cost;
}

// The glyph shapes of a table whose offsets count from `table`; glyph i runs
// from offsets[i] to offsets[i + 1], the last to `end`.
bool Read_Glyphs(Reading& reading, const std::uint8_t* table, std::size_t end, const std::vector<std::size_t>& offsets,
                 Font& font) {
  std::size_t edges_left = std::min(reading.budget.left() / sizeof(Edge), reading.limits.max_edges_per_shape * 4);
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const std::size_t from = offsets[i], to = i + 1 < offsets.size() ? offsets[i + 1] : end;
    Glyph glyph;
    if (from < to && to <= end) {
      Bit_Reader shape(table + from, to - from);
      if (!Read_Glyph_Shape(shape, std::min(edges_left, reading.limits.max_edges_per_shape), glyph.outline)) {
        glyph.outline = Shape{};
      }
      edges_left -= std::min(edges_left, Edge_Count(glyph.outline.paths));
    }
    glyph.bounds = glyph.outline.bounds;
    font.glyphs.push_back(std::move(glyph));
  }
  return true;
}

}  // namespace

void Read_Define_Font(Reading& reading, Bit_Reader& r, int version, Timeline_Site&) {
  const std::uint16_t id = r.U16();
  auto font = std::make_shared<Font>();
  font->version = version;
  if (version == 1) {
    const std::uint8_t* table = r.here();
    const std::size_t table_size = r.remaining();
    const std::size_t first = r.U16();
    const std::size_t count = std::min(first / 2, reading.limits.max_glyphs_per_font);
    std::vector<std::size_t> offsets{first};
    for (std::size_t i = 1; i < count && !r.overrun(); ++i) offsets.push_back(r.U16());
    if (r.overrun() && table_size < 2) return;
    if (first == 0) offsets.clear();
    Read_Glyphs(reading, table, table_size, offsets, *font);
  } else {
    const std::uint8_t flags = r.U8();
    const bool has_layout = (flags & 0x80) != 0, wide_offsets = (flags & 0x08) != 0;
    font->small_text = (flags & 0x20) != 0;
    font->wide_codes = (flags & 0x04) != 0;
    font->italic = (flags & 0x02) != 0;
    font->bold = (flags & 0x01) != 0;
    font->language = r.U8();
    const std::size_t name_length = r.U8();
    const Span name = r.Bytes(name_length);
    font->name = Without_Trailing_Zeros(std::string(reinterpret_cast<const char*>(name.data), name.size));
    const std::size_t count = r.U16();
    if (r.overrun()) return;
    if (count > 0) {
      const std::uint8_t* table = r.here();
      const std::size_t table_size = r.remaining();
      const std::size_t offset_size = wide_offsets ? 4 : 2;
      if ((count + 1) * offset_size > table_size || count > reading.limits.max_glyphs_per_font) return;
      std::vector<std::size_t> offsets(count);
      for (std::size_t& o : offsets) o = wide_offsets ? r.U32() : r.U16();
      const std::size_t code_table = wide_offsets ? r.U32() : r.U16();
      const std::size_t glyphs_end = std::min(code_table, table_size);
      Read_Glyphs(reading, table, glyphs_end, offsets, *font);
      Bit_Reader codes(table + glyphs_end, table_size - glyphs_end);
      for (Glyph& g : font->glyphs) g.code = font->wide_codes ? codes.U16() : codes.U8();
      if (has_layout && !codes.overrun()) {
        font->ascent = codes.U16();
        font->descent = codes.U16();
        font->leading = codes.S16();
        for (Glyph& g : font->glyphs) g.advance = codes.S16();
        for (Glyph& g : font->glyphs) g.bounds = Read_Rect(codes);
        const std::size_t kerning = codes.U16();
        const std::size_t record = font->wide_codes ? 6 : 4;
        for (std::size_t i = 0; i < kerning && codes.remaining() >= record; ++i) {
          Kerning k;
          k.left = font->wide_codes ? codes.U16() : codes.U8();
          k.right = font->wide_codes ? codes.U16() : codes.U8();
          k.adjust = codes.S16();
          font->kerning.push_back(k);
        }
        font->has_layout = !codes.overrun();
        if (!font->has_layout) {
          // Layout cut short: the advances read are not to be trusted.
          for (Glyph& g : font->glyphs) {
            g.advance = 0;
            g.bounds = g.outline.bounds;
          }
          font->kerning.clear();
        }
      }
    }
  }
  if (reading.Define(id, font, Cost_Of(*font))) reading.fonts[id] = font;
}

void Read_Define_Font_Info(Reading& reading, Bit_Reader& r, int version, Timeline_Site&) {
  const std::uint16_t id = r.U16();
  const auto found = reading.fonts.find(id);
  if (found == reading.fonts.end() || found->second->version != 1) return;
  Font& font = *found->second;
  const std::size_t name_length = r.U8();
  const Span name = r.Bytes(name_length);
  const std::uint8_t flags = r.U8();
  if (version >= 2) font.language = r.U8();
  if (r.overrun()) return;
  font.name = Without_Trailing_Zeros(std::string(reinterpret_cast<const char*>(name.data), name.size));
  font.small_text = (flags & 0x20) != 0;
  font.italic = (flags & 0x04) != 0;
  font.bold = (flags & 0x02) != 0;
  font.wide_codes = version >= 2 || (flags & 0x01) != 0;
  for (Glyph& g : font.glyphs) g.code = font.wide_codes ? r.U16() : r.U8();
}

void Read_Define_Text(Reading& reading, Bit_Reader& r, int version, Timeline_Site&) {
  const std::uint16_t id = r.U16();
  auto text = std::make_shared<Static_Text>();
  text->bounds = Read_Rect(r);
  text->matrix = Read_Matrix(r);
  const unsigned glyph_bits = r.U8(), advance_bits = r.U8();
  if (glyph_bits > 32 || advance_bits > 32) return;
  std::size_t cost = sizeof(Static_Text);
  for (;;) {
    const std::uint8_t flags = r.U8();
    if ((flags & 0x80) == 0 || r.overrun()) break;  // end of records
    Text_Record record;
    if (flags & 0x08) record.font = r.U16();
    if (flags & 0x04) record.color = Read_Color(r, version >= 2);
    if (flags & 0x01) record.x = r.S16();
    if (flags & 0x02) record.y = r.S16();
    if (flags & 0x08) record.height = r.U16();
    const std::size_t count = r.U8();
    for (std::size_t i = 0; i < count; ++i) {
      Text_Glyph g;
      g.index = r.Bits(glyph_bits);
      g.advance = r.Signed_Bits(advance_bits);
      record.glyphs.push_back(g);
    }
    r.Align();
    if (r.overrun()) break;
    cost += sizeof(Text_Record) + record.glyphs.size() * sizeof(Text_Glyph);
    text->records.push_back(std::move(record));
  }
  reading.Define(id, text, cost);
}

void Read_Define_Edit_Text(Reading& reading, Bit_Reader& r, int, Timeline_Site&) {
  const std::uint16_t id = r.U16();
  auto edit = std::make_shared<Edit_Text>();
  edit->bounds = Read_Rect(r);
  const std::uint8_t a = r.U8(), b = r.U8();
  const bool has_text = (a & 0x80) != 0, has_color = (a & 0x04) != 0, has_max = (a & 0x02) != 0,
             has_font = (a & 0x01) != 0, has_class = (b & 0x80) != 0;
  edit->word_wrap = (a & 0x40) != 0;
  edit->multiline = (a & 0x20) != 0;
  edit->password = (a & 0x10) != 0;
  edit->read_only = (a & 0x08) != 0;
  edit->auto_size = (b & 0x40) != 0;
  edit->has_layout = (b & 0x20) != 0;
  edit->no_select = (b & 0x10) != 0;
  edit->border = (b & 0x08) != 0;
  edit->was_static = (b & 0x04) != 0;
  edit->html = (b & 0x02) != 0;
  edit->use_outlines = (b & 0x01) != 0;
  if (has_font) edit->font = r.U16();
  if (has_class) edit->font_class = r.String();
  if (has_font || has_class) edit->height = r.U16();
  if (has_color) edit->color = Read_Color(r, true);
  if (has_max) edit->max_length = r.U16();
  if (edit->has_layout) {
    edit->align = std::min<std::uint8_t>(r.U8(), 3);
    edit->left_margin = r.U16();
    edit->right_margin = r.U16();
    edit->indent = r.U16();
    edit->leading = r.S16();
  }
  edit->variable = r.String();
  if (has_text) edit->initial_text = r.String();
  if (r.overrun() && edit->variable.empty() && edit->initial_text.empty() && !has_font) return;
  reading.Define(id, edit, sizeof(Edit_Text) + edit->font_class.size() + edit->variable.size() +
                                edit->initial_text.size());
}

}  // namespace tivolda::flash
