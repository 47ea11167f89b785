// Field text laid out into lines, as Adobe's player lays out a text field:
// a 2-pixel gutter inside the bounds on every side; each paragraph's lines
// start after its left margin and block indent (its first line after the
// indent too) and end before its right margin; word wrap breaks after white
// space, around ideographs and after hyphens, and inside a word that is
// wider than the line; lines are aligned left, right, centred or justified
// (all but a paragraph's last line); a line is as high as the largest
// ascent and descent on it, and the paragraph's leading separates it from
// the next. Auto size fits the bounds to the text (width too when the text
// does not wrap), keeping the left edge, the right edge or the centre.
// Positions are the field's own space, twips, before scrolling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "device_fonts.hpp"
#include "font_lookup.hpp"
#include "styled_text.hpp"

namespace tivolda::flash {

enum class Auto_Size : std::uint8_t { None, Left, Center, Right };

// What a field shows its text in; scripts may change any of it.
struct Field_Settings {
  Rect bounds;  // twips
  bool word_wrap = false, multiline = false, password = false, use_outlines = false;
  bool border = false, background = false;
  Rgba border_color{0, 0, 0, 255}, background_color{255, 255, 255, 255};
  Auto_Size auto_size = Auto_Size::None;
  std::size_t scroll = 0;    // the first line shown, from 0 (TextField.scroll - 1)
  std::int32_t hscroll = 0;  // twips the text is moved to the left
};

struct Laid_Glyph {
  const Shape* shape = nullptr;  // null: nothing drawn (white space, a missing glyph)
  std::shared_ptr<const Shape> owner;
  double x = 0, advance = 0, scale = 0, size = 0;  // the glyph's pen position and the font size, twips
  Rgba color;
  bool underline = false;
};

struct Laid_Line {
  std::size_t begin = 0, end = 0;  // UTF-16 units of the text shown on it, its line break excluded
  double x = 0, width = 0;         // where its text starts and how wide it is, trailing white space left out
  double top = 0, ascent = 0, descent = 0, leading = 0;
  std::vector<Laid_Glyph> glyphs;  // bullets included
  double baseline() const { return top + ascent; }
  double bottom() const { return top + ascent + descent; }
};

struct Text_Layout {
  Rect bounds;  // after auto size
  std::vector<Laid_Line> lines;  // at least one
  double text_width = 0, text_height = 0;  // TextField.textWidth / textHeight, twips
  std::size_t max_scroll = 0;              // the last first line that scrolling can reach (TextField.maxscroll - 1)
};

// Text past its first 131,072 UTF-16 units is left out.
Text_Layout Layout_Text(const Styled_Text& text, const Field_Settings& settings, const Font_Lookup& fonts,
                        Device_Fonts* device);

}  // namespace tivolda::flash
