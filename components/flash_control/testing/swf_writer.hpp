// Writes small movies for tests, benchmarks and the fuzz corpus: a stage, a
// background, shapes (rectangles and circles, or any Shape_Desc with
// gradients, bitmap fills and LINESTYLE2), morph shapes, bitmaps, fonts,
// texts, edit texts, buttons, movie clips, placements 1-3 and frames.
// Lengths are given in pixels and written in twips.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "swf_descriptions.hpp"

namespace tivolda::swf::testing {

// Builds an SWF movie tag by tag. A defining or placing call encodes its record in a Bit_Writer of
// its own and hands the bytes to Tag, which adds a header and appends them to tags_. The order of
// calls is thus the order in the file, and a character has to be defined before it is placed. Body
// puts the stage, frame rate and frame count before the tags and an end tag after them; Fws and
// Cws add the file header. They keep the tags, so a movie can be written out and then extended. A
// second writer can supply a movie clip's content.
class Swf_Writer {
 public:
  Swf_Writer(int width_px, int height_px, double frame_rate, std::uint8_t version = 8)
      : width_(width_px), height_(height_px), rate_(frame_rate), version_(version) {}

  Swf_Writer& Background(Color c) {
    Bit_Writer b;
    b.Rgb(c);
    return Tag(9, b.bytes());
  }

  // A rectangle from (x, y), w by h pixels, in a DefineShape of the given
  // version (1 to 4), filled and optionally outlined.
  Swf_Writer& Rectangle(std::uint16_t id, int version, int x, int y, int w, int h, std::optional<Color> fill,
                        std::optional<Color> line = std::nullopt, int line_twips = 20) {
    Shape_Desc s;
    // Number 0 means no fill, so a rectangle without one is only an outline.
    const unsigned f = fill ? s.Add_Fill(Fill_Desc::Solid(*fill)) : 0;
    unsigned l = 0;
    if (line) {
      Line_Desc ls;
      // Dividing by 20.0 keeps fractions: 5 twips become 0.25 pixels, which Twips turns back into
      // 5.
      ls.width = line_twips / 20.0;
      ls.color = *line;
      ls.join = 2;  // miter joins
      l = s.Add_Line(ls);
    }
    s.Rect(x, y, w, h, f, l);
    return Shape(id, version, s);
  }

  // A circle around (cx, cy) of radius r pixels, from eight curves.
  Swf_Writer& Circle(std::uint16_t id, int version, int cx, int cy, int r, Color fill) {
    Shape_Desc s;
    s.Circle(cx, cy, r, s.Add_Fill(Fill_Desc::Solid(fill)));
    return Shape(id, version, s);
  }

  // Any shape, as DefineShape `version` (1 to 4); DefineShape4 may ask for the non-zero rule.
  Swf_Writer& Shape(std::uint16_t id, int version, const Shape_Desc& shape, bool nonzero = false) {
    Bit_Writer b;
    b.U16(id);
    std::int32_t x0, x1, y0, y1;
    shape.Bounds(x0, x1, y0, y1);
    Write_Rect(b, x0, x1, y0, y1);
    // DefineShape4 takes a second rectangle and a flag byte before the styles; the same bounds
    // serve for both rectangles.
    if (version >= 4) {
      Write_Rect(b, x0, x1, y0, y1);
      b.U8(nonzero ? 0x04 : 0x00);
    }
    shape.Write(b, version);
    return Tag(Shape_Code(version), b.bytes());
  }

  // DefineMorphShape (1) or DefineMorphShape2 (2).
  Swf_Writer& Morph(std::uint16_t id, int version, const Morph_Desc& m) {
    Bit_Writer b;
    b.U16(id);
    // The start's bounds come first, then the end's.
    for (const Shape_Desc* s : {&m.start, &m.end}) {
      std::int32_t x0, x1, y0, y1;
      s->Bounds(x0, x1, y0, y1);
      Write_Rect(b, x0, x1, y0, y1);
    }
    if (version >= 2) {
      for (const Shape_Desc* s : {&m.start, &m.end}) {
        std::int32_t x0, x1, y0, y1;
        s->Bounds(x0, x1, y0, y1);
        Write_Rect(b, x0, x1, y0, y1);
      }
      b.U8(0);
    }
    // Styles and start edges go into writers of their own because their total length has to stand
    // before them.
    Bit_Writer styles;
    styles.U8(static_cast<std::uint32_t>(m.fills.size()));
    // Morph colours carry alpha in both versions, hence the fixed `true`.
    for (const auto& [start, end] : m.fills) Write_Fill(styles, start, true, &end);
    styles.U8(static_cast<std::uint32_t>(m.lines.size()));
    for (const auto& [start, end] : m.lines) {
      styles.U16(static_cast<std::uint32_t>(Twips(start.width)));
      styles.U16(static_cast<std::uint32_t>(Twips(end.width)));
      if (version >= 2) {
        // Caps, join and flags are written once, from the start line; those of the end line are
        // not used.
        Write_Line2_Flags(styles, start);
        if (start.fill) {
          // The flag promises a pair of fills, so when the end has none the start's fill is
          // written twice.
          Write_Fill(styles, *start.fill, true, end.fill ? &*end.fill : &*start.fill);
          continue;
        }
      }
      styles.Rgba(start.color);
      styles.Rgba(end.color);
    }
    Bit_Writer start;
    // Version 0 leaves out the style arrays, and the counts give the index widths that match the
    // pairs above.
    m.start.Write(start, 0, m.fills.size(), m.lines.size());
    // Counted from the byte after this field: 30 bytes of styles and 20 of start edges give 50.
    b.U32(static_cast<std::uint32_t>(styles.bytes().size() + start.bytes().size()));  // to the end edges
    b.Raw(styles.bytes());
    b.Raw(start.bytes());
    Bit_Writer end;
    // With no counts the index fields are zero bits wide, so style numbers set in the end shape
    // are not stored; the styles come from the start.
    m.end.Write(end, 0);
    b.Raw(end.bytes());
    return Tag(version >= 2 ? 84 : 46, b.bytes());
  }

  // PlaceObject2: a character at a depth, translated, optionally scaled.
  Swf_Writer& Place(std::uint16_t depth, std::uint16_t id, int tx, int ty, double scale = 1) {
    Place_Desc p;
    p.depth = depth;
    p.character = id;
    p.matrix = Matrix_Desc::Scale(scale, scale, tx, ty);
    return Place(p);
  }
  // PlaceObject2 that moves what is at a depth.
  Swf_Writer& Move(std::uint16_t depth, int tx, int ty, double scale = 1) {
    Place_Desc p;
    p.depth = depth;
    // No character is given, so what is at the depth stays and only its matrix changes.
    p.move = true;
    p.matrix = Matrix_Desc::Scale(scale, scale, tx, ty);
    return Place(p);
  }
  // PlaceObject2 or 3 with any of its fields.
  Swf_Writer& Place(const Place_Desc& p) {
    Bit_Writer b;
    const bool three = p.version >= 3;
    // Each optional that holds a value sets its bit; a character with a matrix gives 0x06. A
    // reader finds the fields through these bits alone, so the order of the writes below is fixed.
    const std::uint8_t flags = static_cast<std::uint8_t>(
        (p.clip_actions ? 0x80 : 0) | (p.clip_depth ? 0x40 : 0) | (p.name ? 0x20 : 0) | (p.ratio ? 0x10 : 0) |
        (p.color ? 0x08 : 0) | (p.matrix ? 0x04 : 0) | (p.character ? 0x02 : 0) | (p.move ? 0x01 : 0));
    b.U8(flags);
    // This tests whether a value is given, not what it is: a cache_as_bitmap of false still sets
    // 0x04 and later writes a 0 byte.
    if (three) b.U8((p.cache_as_bitmap ? 0x04 : 0) | (p.blend ? 0x02 : 0) | (p.filters ? 0x01 : 0));
    b.U16(p.depth);
    if (p.character) b.U16(*p.character);
    if (p.matrix) Write_Matrix(b, *p.matrix);
    if (p.color) Write_Cxform(b, *p.color, true);
    if (p.ratio) b.U16(*p.ratio);
    if (p.name) b.String(*p.name);
    if (p.clip_depth) b.U16(*p.clip_depth);
    if (three && p.filters) Write_Filters(b, *p.filters);
    if (three && p.blend) b.U8(*p.blend);
    if (three && p.cache_as_bitmap) b.U8(*p.cache_as_bitmap ? 1 : 0);
    if (p.clip_actions) b.Raw(*p.clip_actions);
    return Tag(three ? 70 : 26, b.bytes());
  }
  // The first PlaceObject form.
  Swf_Writer& Place_Object(std::uint16_t depth, std::uint16_t id, int tx, int ty,
                           std::optional<Cxform_Desc> color = std::nullopt) {
    Bit_Writer b;
    b.U16(id);
    b.U16(depth);
    Write_Matrix(b, Matrix_Desc::Translate(tx, ty));
    // No flag marks the transform; a reader sees it by the bytes left in the tag. This form has no
    // alpha terms.
    if (color) Write_Cxform(b, *color, false);
    return Tag(4, b.bytes());
  }
  Swf_Writer& Remove(std::uint16_t depth) {
    Bit_Writer b;
    b.U16(depth);
    return Tag(28, b.bytes());
  }
  Swf_Writer& Remove_Object(std::uint16_t id, std::uint16_t depth) {
    Bit_Writer b;
    b.U16(id);
    b.U16(depth);
    return Tag(5, b.bytes());
  }
  Swf_Writer& Show_Frame() { return Tag(1, {}); }
  // DefineScalingGrid: a clip's nine-slice grid, pixels.
  Swf_Writer& Scaling_Grid(std::uint16_t id, int x, int y, int w, int h) {
    Bit_Writer b;
    b.U16(id);
    Write_Rect(b, x * 20, (x + w) * 20, y * 20, (y + h) * 20);
    return Tag(78, b.bytes());
  }
  Swf_Writer& Label(const std::string& name) {
    Bit_Writer b;
    b.String(name);
    return Tag(43, b.bytes());
  }
  Swf_Writer& Do_Action(const std::vector<std::uint8_t>& actions) { return Tag(12, actions); }

  // PlaceObject2 of a clipping layer over the depths up to clip_depth.
  Swf_Writer& Place_Mask(std::uint16_t depth, std::uint16_t id, std::uint16_t clip_depth, int tx = 0, int ty = 0) {
    Place_Desc p;
    p.depth = depth;
    p.character = id;
    p.matrix = Matrix_Desc::Translate(tx, ty);
    p.clip_depth = clip_depth;
    return Place(p);
  }

  // A movie clip whose frames are the tags written into clip.
  Swf_Writer& Sprite(std::uint16_t id, Swf_Writer& clip) {
    Bit_Writer b;
    b.U16(id);
    // Frame count and tags are taken as they are now, so what is added to `clip` later does not
    // reach this tag. The clip's own stage size, rate and version are not used.
    b.U16(clip.frames());
    b.Raw(clip.tags_.bytes());
    b.U16(0);  // End
    return Tag(39, b.bytes());
  }

  // DefineBitsLossless2 (format 5): premultiplied 0xAARRGGBB pixels, rows from the top.
  Swf_Writer& Bitmap_Argb(std::uint16_t id, int w, int h, const std::vector<std::uint32_t>& argb) {
    std::vector<std::uint8_t> raw;
    // Alpha goes first: 0x80402010 becomes 80 40 20 10. The vector should hold w * h pixels, as
    // the size is not checked.
    for (std::uint32_t p : argb)
      for (int shift : {24, 16, 8, 0}) raw.push_back(static_cast<std::uint8_t>(p >> shift));
    return Lossless(id, 2, 5, w, h, raw);
  }
  // DefineBitsLossless (1) or 2 of any format; `raw` is the data before zlib.
  Swf_Writer& Lossless(std::uint16_t id, int version, std::uint8_t format, int w, int h,
                       const std::vector<std::uint8_t>& raw, std::uint8_t color_table_size = 0) {
    Bit_Writer b;
    b.U16(id);
    b.U8(format);
    b.U16(static_cast<std::uint32_t>(w));
    b.U16(static_cast<std::uint32_t>(h));
    // Only format 3 has a colour table. The byte is the number of entries less one, and the
    // entries themselves must stand at the start of `raw`.
    if (format == 3) b.U8(color_table_size);
    b.Raw(Compressed(raw));
    return Tag(version == 2 ? 36 : 20, b.bytes(), true);
  }
  // DefineBits (kind 1, with the tables), DefineBitsJPEG2 (2), 3 (alpha plane zlib-compressed here) or 4.
  Swf_Writer& Jpeg(std::uint16_t id, int kind, const std::vector<std::uint8_t>& image,
                   const std::vector<std::uint8_t>& alpha = {}, std::uint16_t deblocking = 0) {
    Bit_Writer b;
    b.U16(id);
    if (kind >= 3) {
      // The image's length tells a reader where the alpha data begins.
      b.U32(static_cast<std::uint32_t>(image.size()));
      if (kind == 4) b.U16(deblocking);
    }
    b.Raw(image);
    if (kind >= 3) b.Raw(Compressed(alpha));
    // Kind 1 carries no tables of its own, so such an image needs Jpeg_Tables in the same movie.
    const std::uint16_t code = kind == 1 ? 6 : kind == 2 ? 21 : kind == 3 ? 35 : 90;
    return Tag(code, b.bytes(), true);
  }
  Swf_Writer& Jpeg_Tables(const std::vector<std::uint8_t>& tables) { return Tag(8, tables, true); }

  // DefineFont2 (version 2) or DefineFont3 (3), with wide offsets and codes.
  Swf_Writer& Font(std::uint16_t id, int version, const Font_Desc& f) {
    Bit_Writer b;
    b.U16(id);
    // 0x08 and 0x04 are set for every font, matching the 32-bit offsets and 16-bit codes written
    // below.
    b.U8((f.layout ? 0x80 : 0) | 0x08 | 0x04 | (f.italic ? 0x02 : 0) | (f.bold ? 0x01 : 0));
    b.U8(1);  // language
    // The length is one byte, so a name can have 255 bytes at most.
    b.U8(static_cast<std::uint32_t>(f.name.size()));
    for (char c : f.name) b.U8(static_cast<std::uint8_t>(c));
    b.U16(static_cast<std::uint32_t>(f.glyphs.size()));
    std::vector<std::vector<std::uint8_t>> shapes;
    for (const Glyph_Desc& g : f.glyphs) {
      Bit_Writer s;
      // One fill and no lines give index fields of 1 and 0 bits, so an outline should choose fill
      // 1 for its inside.
      g.outline.Write(s, 0, 1, 0);
      shapes.push_back(s.bytes());
    }
    // Offsets count from the start of the offset table, which has one entry per glyph and one for
    // the code table. Two glyphs of 10 and 12 bytes give 12, 22 and 34.
    std::uint32_t offset = static_cast<std::uint32_t>(4 * (f.glyphs.size() + 1));
    for (const auto& s : shapes) {
      b.U32(offset);
      offset += static_cast<std::uint32_t>(s.size());
    }
    b.U32(offset);  // the code table
    for (const auto& s : shapes) b.Raw(s);
    for (const Glyph_Desc& g : f.glyphs) b.U16(g.code);
    if (f.layout) {
      b.U16(f.ascent);
      b.U16(f.descent);
      b.U16(static_cast<std::uint16_t>(f.leading));
      // Advances and bounds follow the order of the glyphs, as the codes do, so a glyph's index is
      // the same in each list.
      for (const Glyph_Desc& g : f.glyphs) b.U16(static_cast<std::uint16_t>(g.advance));
      for (const Glyph_Desc& g : f.glyphs) {
        std::int32_t x0, x1, y0, y1;
        g.outline.Bounds(x0, x1, y0, y1);
        Write_Rect(b, x0, x1, y0, y1);
      }
      b.U16(static_cast<std::uint32_t>(f.kerning.size()));
      for (const auto& [pair, adjust] : f.kerning) {
        b.U16(pair.first);
        b.U16(pair.second);
        b.U16(static_cast<std::uint16_t>(adjust));
      }
    }
    return Tag(version >= 3 ? 75 : 48, b.bytes(), true);
  }
  // DefineFont (1) and its DefineFontInfo (1, 8-bit codes) or DefineFontInfo2 (2).
  Swf_Writer& Font1(std::uint16_t id, const Font_Desc& f, int info_version = 1) {
    Bit_Writer b;
    b.U16(id);
    std::vector<std::vector<std::uint8_t>> shapes;
    for (const Glyph_Desc& g : f.glyphs) {
      Bit_Writer s;
      g.outline.Write(s, 0, 1, 0);
      shapes.push_back(s.bytes());
    }
    // DefineFont has no entry for a code table, so the table is 2 bytes per glyph: two glyphs of
    // 10 and 12 bytes start at 4 and 14. The offsets have 16 bits, which limits the total size.
    std::uint32_t offset = static_cast<std::uint32_t>(2 * f.glyphs.size());
    for (const auto& s : shapes) {
      b.U16(offset);
      offset += static_cast<std::uint32_t>(s.size());
    }
    for (const auto& s : shapes) b.Raw(s);
    // The definition goes out before the info tag, which refers to it by id.
    Tag(10, b.bytes(), true);
    Bit_Writer info;
    info.U16(id);
    info.U8(static_cast<std::uint32_t>(f.name.size()));
    for (char c : f.name) info.U8(static_cast<std::uint8_t>(c));
    const bool wide = info_version >= 2;
    info.U8((f.italic ? 0x04 : 0) | (f.bold ? 0x02 : 0) | (wide ? 0x01 : 0));
    if (info_version >= 2) info.U8(1);
    // Without wide codes only the low byte of each code is kept, so codes should be below 256.
    for (const Glyph_Desc& g : f.glyphs) wide ? info.U16(g.code) : info.U8(g.code);
    return Tag(info_version >= 2 ? 62 : 13, info.bytes());
  }

  // DefineText (1) or DefineText2 (2).
  Swf_Writer& Text(std::uint16_t id, int version, const Text_Desc& t) {
    Bit_Writer b;
    b.U16(id);
    Write_Rect(b, t.x0, t.x1, t.y0, t.y1);
    Write_Matrix(b, t.matrix);
    // Both widths are written once, ahead of the records, so all records are scanned first. Index
    // 5 needs 3 bits, and an index of 0 still takes 1.
    unsigned glyph_bits = 1, advance_bits = 1;
    for (const Text_Record_Desc& r : t.records) {
      for (const auto& [index, advance] : r.glyphs) {
        while ((std::uint64_t{1} << glyph_bits) <= index) ++glyph_bits;
        advance_bits = std::max(advance_bits, Bit_Writer::Width({advance}));
      }
    }
    b.U8(glyph_bits);
    b.U8(advance_bits);
    for (const Text_Record_Desc& r : t.records) {
      // The 0x80 bit keeps this byte from being zero, which would end the records.
      b.U8(0x80 | (r.font ? 0x08 : 0) | (r.color ? 0x04 : 0) | (r.y ? 0x02 : 0) | (r.x ? 0x01 : 0));
      if (r.font) b.U16(*r.font);
      if (r.color) b.Color_Of(*r.color, version >= 2);
      // x is written before y although its flag is the lower bit. The height comes after both and
      // only together with a font.
      if (r.x) b.U16(static_cast<std::uint16_t>(*r.x));
      if (r.y) b.U16(static_cast<std::uint16_t>(*r.y));
      if (r.font) b.U16(r.height);
      b.U8(static_cast<std::uint32_t>(r.glyphs.size()));
      for (const auto& [index, advance] : r.glyphs) {
        b.Bits(index, glyph_bits);
        b.Signed(advance, advance_bits);
      }
      // The next record starts on a byte boundary, whatever the glyph widths add up to.
      b.Align();
    }
    b.U8(0);
    return Tag(version >= 2 ? 33 : 11, b.bytes());
  }

  Swf_Writer& Edit_Text(std::uint16_t id, const Edit_Text_Desc& e) {
    Bit_Writer b;
    b.U16(id);
    Write_Rect(b, e.x0, e.x1, e.y0, e.y1);
    b.U8((e.text ? 0x80 : 0) | (e.word_wrap ? 0x40 : 0) | (e.multiline ? 0x20 : 0) | (e.password ? 0x10 : 0) |
         (e.read_only ? 0x08 : 0) | (e.color ? 0x04 : 0) | (e.max_length ? 0x02 : 0) | (e.font ? 0x01 : 0));
    b.U8((e.auto_size ? 0x40 : 0) | (e.layout ? 0x20 : 0) | (e.no_select ? 0x10 : 0) | (e.border ? 0x08 : 0) |
         (e.was_static ? 0x04 : 0) | (e.html ? 0x02 : 0) | (e.use_outlines ? 0x01 : 0));
    // The font flag covers the height as well, so the two go out together or not at all.
    if (e.font) {
      b.U16(*e.font);
      b.U16(e.height);
    }
    if (e.color) b.Rgba(*e.color);
    if (e.max_length) b.U16(*e.max_length);
    if (e.layout) {
      b.U8(e.align);
      b.U16(e.left_margin);
      b.U16(e.right_margin);
      b.U16(e.indent);
      b.U16(static_cast<std::uint16_t>(e.leading));
    }
    // The variable name has no flag, so its string is written even when empty, and it comes before
    // the text.
    b.String(e.variable);
    if (e.text) b.String(*e.text);
    return Tag(37, b.bytes());
  }

  // DefineButton2, or DefineButton (version 1: records without colour
  // transforms, the first action's bytes as its one action).
  Swf_Writer& Button(std::uint16_t id, const Button_Desc& s, int version = 2) {
    Bit_Writer b;
    b.U16(id);
    Bit_Writer records;
    for (const Button_Record_Desc& r : s.records) {
      // Version 1 records have neither filters nor a blend mode, so both are left out there
      // whatever the description says.
      const bool filters = version >= 2 && !r.filters.empty(), blend = version >= 2 && r.blend.has_value();
      records.U8((blend ? 0x20 : 0) | (filters ? 0x10 : 0) | (r.states & 0x0F));
      records.U16(r.character);
      records.U16(r.depth);
      Write_Matrix(records, r.matrix);
      if (version >= 2) {
        Write_Cxform(records, r.color, true);
        if (filters) Write_Filters(records, r.filters);
        if (blend) records.U8(*r.blend);
      }
    }
    // A zero byte in place of the flags ends the records, so a record must name at least one
    // state.
    records.U8(0);
    if (version == 1) {
      b.Raw(records.bytes());
      if (!s.actions.empty()) b.Raw(s.actions.front().bytes);
      return Tag(7, b.bytes());
    }
    b.U8(s.track_as_menu ? 1 : 0);
    // The offset counts from its own first byte, hence the extra 2: 20 bytes of records give 22. A
    // value of 0 says there are no actions.
    b.U16(s.actions.empty() ? 0 : static_cast<std::uint32_t>(2 + records.bytes().size()));
    b.Raw(records.bytes());
    for (std::size_t i = 0; i < s.actions.size(); ++i) {
      const auto& a = s.actions[i];
      const bool last = i + 1 == s.actions.size();
      // The 4 covers this size field and the two condition bytes. The last action has 0, which
      // tells a reader to stop there.
      b.U16(last ? 0 : static_cast<std::uint32_t>(4 + a.bytes.size()));
      b.U8(a.conditions & 0xFF);
      // The key code takes the upper seven bits and condition bit 8 the lowest: key 13 with that
      // bit set gives 27.
      b.U8(static_cast<std::uint32_t>((a.key << 1) | ((a.conditions >> 8) & 1)));
      b.Raw(a.bytes);
    }
    return Tag(34, b.bytes());
  }

  // Any tag, written with the long length form when asked.
  Swf_Writer& Tag(std::uint16_t code, const std::vector<std::uint8_t>& body, bool long_form = false) {
    // The short header packs the code above six bits of length: code 9 with 3 bytes is 0x0243. The
    // length 0x3F announces the long form, so 62 bytes is the most a short header can state.
    if (body.size() < 0x3F && !long_form) {
      tags_.U16(static_cast<std::uint32_t>(code << 6) | static_cast<std::uint32_t>(body.size()));
    } else {
      tags_.U16(static_cast<std::uint32_t>(code << 6) | 0x3Fu);
      tags_.U32(static_cast<std::uint32_t>(body.size()));
    }
    tags_.Raw(body);
    return *this;
  }

  std::vector<std::uint8_t> Body() {
    Bit_Writer b;
    Write_Rect(b, 0, width_ * 20, 0, height_ * 20);
    // The frame rate is 8.8 fixed point: 24 becomes 6144, written as 00 18. Rates have to stay
    // below 256.
    const auto rate = static_cast<std::uint32_t>(std::lround(rate_ * 256));
    b.U16(rate);
    b.U16(frames());
    b.Raw(tags_.bytes());
    b.U16(0);  // End
    return b.bytes();
  }

  std::vector<std::uint8_t> Fws() {
    const std::vector<std::uint8_t> body = Body();
    return With_Header("FWS", body, body.size());
  }
  std::vector<std::uint8_t> Cws() {
    // The body is compressed after it is complete, and the length passed on is the one before
    // compression. Compressed movies need file version 6 or later, which the default of 8 meets.
    const std::vector<std::uint8_t> body = Body();
    return With_Header("CWS", Compressed(body), body.size());
  }

 private:
  // Walks the tag headers in tags_ from one to the next. Bodies are skipped whole, so the frames
  // inside a Sprite tag do not count toward the movie around it.
  std::uint16_t frames() {
    // Counts ShowFrame tags written so far.
    std::uint16_t count = 0;
    const std::vector<std::uint8_t>& t = tags_.bytes();
    for (std::size_t i = 0; i + 1 < t.size();) {
      const std::uint32_t header = t[i] | (t[i + 1] << 8);
      std::size_t length = header & 0x3F, skip = 2;
      // 0x3F means the true length is in the next four bytes, so the header is 6 bytes long
      // instead of 2. The walk relies on Tag having written complete headers.
      if (length == 0x3F) {
        length = t[i + 2] | (t[i + 3] << 8) | (t[i + 4] << 16) | (static_cast<std::size_t>(t[i + 5]) << 24);
        skip = 6;
      }
      if ((header >> 6) == 1) ++count;
      i += skip + length;
    }
    return count;
  }

  std::vector<std::uint8_t> With_Header(const char* signature, const std::vector<std::uint8_t>& body,
                                        std::size_t plain_size) {
    Bit_Writer b;
    for (int i = 0; i < 3; ++i) b.U8(static_cast<std::uint8_t>(signature[i]));
    b.U8(version_);
    // The length is that of the whole uncompressed file, with the 8 header bytes, even when the
    // body is packed: a 100-byte body gives 108. The header itself stays uncompressed.
    b.U32(static_cast<std::uint32_t>(plain_size + 8));
    b.Raw(body);
    return b.bytes();
  }

  static std::uint16_t Shape_Code(int version) {
    // Versions other than 1 to 3 get the DefineShape4 code, in step with the `version >= 4` tests
    // for the layout.
    return version == 1 ? 2 : version == 2 ? 22 : version == 3 ? 32 : 83;
  }

  int width_, height_;
  double rate_;
  std::uint8_t version_;
  // Holds finished tags, headers included, without the end tag; Body and Sprite add that in their
  // own output.
  Bit_Writer tags_;
};

}  // namespace tivolda::swf::testing
