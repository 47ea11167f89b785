// Edit text: the definition read into settings and a first format, and a
// layout turned into pieces to draw.
#include "edit_text.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "html_text.hpp"
#include "unicode.hpp"

namespace tivolda::flash {
namespace {

constexpr std::int32_t kPixel = 20;

// Underline: at 12 pixels, the row of pixels one below the baseline's;
// lower and thicker as the size grows.
Rect Underline(double x0, double x1, double baseline, double size) {
  const double thickness = std::max<double>(kPixel, std::round(size / 16 / kPixel) * kPixel);
  const double top = baseline + std::max<double>(kPixel, std::round(size / 12 / kPixel) * kPixel);
  return {Twips_Of(x0), Twips_Of(x1), Twips_Of(top), Twips_Of(top + thickness)};
}

void Add_Underlines(const Laid_Line& line, double dx, double dy, Text_Drawing& drawing) {
  std::size_t i = 0;
  while (i < line.glyphs.size()) {
    const Laid_Glyph& first = line.glyphs[i];
    if (!first.underline) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    double size = first.size;
    while (j < line.glyphs.size() && line.glyphs[j].underline && line.glyphs[j].color == first.color) {
      size = std::max(size, line.glyphs[j].size);
      ++j;
    }
    const Laid_Glyph& last = line.glyphs[j - 1];
    const Rect r = Underline(first.x + dx, last.x + last.advance + dx, line.baseline() + dy, size);
    if (!r.empty()) drawing.Add(Rectangle_Shape(r), Matrix{}, first.color, true);
    i = j;
  }
}

}  // namespace

Field_Settings Field_Settings_Of(const Edit_Text& d) {
  Field_Settings s;
  s.bounds = d.bounds;
  s.word_wrap = d.word_wrap;
  s.multiline = d.multiline;
  s.password = d.password;
  s.use_outlines = d.use_outlines;
  s.border = s.background = d.border;
  s.auto_size = d.auto_size ? Auto_Size::Left : Auto_Size::None;
  return s;
}

Text_Format Initial_Format(const Edit_Text& d, const Font_Lookup& fonts) {
  Text_Format f;
  if (d.font) {
    f.font_id = d.font;
    f.size = d.height;
    if (const Font* font = fonts.by_id ? fonts.by_id(*d.font) : nullptr) {
      if (!font->name.empty()) f.font = font->name;
      f.bold = font->bold;
      f.italic = font->italic;
    }
  }
  if (d.color) f.color = *d.color;
  if (d.has_layout) {
    f.align = static_cast<Align>(std::min<std::uint8_t>(d.align, 3));
    f.left_margin = d.left_margin;
    f.right_margin = d.right_margin;
    f.indent = d.indent;
    f.leading = d.leading;
  }
  return f;
}

Styled_Text Field_Text(const Edit_Text& d, std::u16string_view text, Text_Kind kind, const Font_Lookup& fonts) {
  const Text_Format base = Initial_Format(d, fonts);
  if (kind == Text_Kind::Html) return Parse_Html(text, base, Html_Options{d.multiline, false});
  return Plain_Text(text, base);
}

Text_Drawing Draw_Text_Layout(const Text_Layout& layout, const Field_Settings& settings) {
  Text_Drawing drawing;
  const Rect& b = layout.bounds;
  drawing.clip = b;
  if (settings.background) drawing.Add(Rectangle_Shape(b), Matrix{}, settings.background_color, false);
  const std::size_t first = std::min(settings.scroll, layout.lines.size() - 1);
  const double dx = -settings.hscroll;
  const double dy = layout.lines.front().top - layout.lines[first].top;
  for (std::size_t l = first; l < layout.lines.size(); ++l) {
    const Laid_Line& line = layout.lines[l];
    if (line.top + dy >= b.y_max) break;
    for (const Laid_Glyph& g : line.glyphs) {
      if (g.shape == nullptr || g.scale <= 0) continue;
      Text_Piece piece;
      piece.shape = g.shape;
      piece.owner = g.owner;
      piece.matrix = Matrix{g.scale, 0, 0, g.scale, g.x + dx, line.baseline() + dy};
      piece.color = g.color;
      piece.clipped = true;
      drawing.pieces.push_back(std::move(piece));
    }
    Add_Underlines(line, dx, dy, drawing);
  }
  // A hairline box around the bounds: its right and bottom sides lie on the
  // pixels just past them.
  if (settings.border)
    drawing.Add(Frame_Shape({b.x_min, b.x_max + kPixel, b.y_min, b.y_max + kPixel}, kPixel), Matrix{},
                settings.border_color, false);
  return drawing;
}

Field_Options Field_Options_Of(const Edit_Text& d) {
  Field_Options o;
  o.html = d.html;
  o.input = !d.read_only;
  o.selectable = !d.no_select;
  o.max_chars = d.max_length ? *d.max_length : 0;
  o.variable = Utf16_From_Utf8(d.variable);
  o.own_text = Utf16_From_Utf8(d.initial_text);
  o.own_html = d.html;
  return o;
}

Edit_Field::Edit_Field(const Edit_Text& definition, Font_Lookup fonts)
    : fonts_(std::move(fonts)), options_(Field_Options_Of(definition)), settings_(Field_Settings_Of(definition)),
      text_(Field_Text(definition, Utf16_From_Utf8(definition.initial_text),
                       definition.html ? Text_Kind::Html : Text_Kind::Plain, fonts_)) {}

Field_Settings& Edit_Field::Change_Settings() {
  layout_.reset();
  ++generation_;
  return settings_;
}

void Edit_Field::Scroll_To(std::size_t scroll, std::int32_t hscroll) {
  settings_.scroll = scroll;
  settings_.hscroll = hscroll;
  ++generation_;
}

Styled_Text& Edit_Field::Change_Text() {
  layout_.reset();
  ++generation_;
  return text_;
}

void Edit_Field::Set_Text(std::u16string_view text, Text_Kind kind, bool condense_white) {
  layout_.reset();
  ++generation_;
  Text_Format base = text_.base();
  if (kind == Text_Kind::Html)
    text_ = Parse_Html(text, base, Html_Options{settings_.multiline, condense_white});
  else
    text_ = Plain_Text(text, base);
}

const Text_Layout& Edit_Field::Layout(Device_Fonts* device) {
  // A layout made without device fonts is made again when they come.
  if (!layout_ || (device && !laid_with_device_)) {
    layout_ = Layout_Text(text_, settings_, fonts_, device);
    laid_with_device_ = device != nullptr;
  }
  return *layout_;
}

Text_Drawing Edit_Field::Draw(Device_Fonts& device) { return Draw_Text_Layout(Layout(&device), settings_); }

Text_Drawing Layout_Edit_Text(const Edit_Text& d, std::u16string_view text, Text_Kind kind, const Font_Lookup& fonts,
                              Device_Fonts& device) {
  const Field_Settings settings = Field_Settings_Of(d);
  return Draw_Text_Layout(Layout_Text(Field_Text(d, text, kind, fonts), settings, fonts, &device), settings);
}

Text_Drawing Layout_Edit_Text(const Edit_Text& d, std::string_view utf8, Text_Kind kind, const Font_Lookup& fonts,
                              Device_Fonts& device) {
  return Layout_Edit_Text(d, Utf16_From_Utf8(utf8), kind, fonts, device);
}

Text_Drawing Layout_Edit_Text(const Edit_Text& d, const Font_Lookup& fonts, Device_Fonts& device) {
  return Layout_Edit_Text(d, d.initial_text, d.html ? Text_Kind::Html : Text_Kind::Plain, fonts, device);
}

}  // namespace tivolda::flash
