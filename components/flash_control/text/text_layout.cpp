// Field layout: the text cut into paragraphs and their characters into
// items (glyph, advance, metrics), paragraphs broken into lines, then lines
// sized, auto size applied, and lines aligned and placed.
#include "text_layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "glyph_faces.hpp"
#include "text_drawing.hpp"
#include "unicode.hpp"

namespace tivolda::flash {
namespace {

constexpr double kGutter = 40;             // 2 pixels
constexpr double kDefaultTabStop = 720;    // past the given stops, one every 36 pixels
constexpr double kBulletIndent = 1.5;      // ems of the paragraph's size
constexpr double kSlack = 0.5;             // twips a line may overrun by rounding
constexpr std::size_t kMaxUnits = 1u << 17;
constexpr char32_t kBullet = 0x2022;

// Characters that do not start a line: closing punctuation, Western and CJK.
constexpr char32_t kNoLineStart[] = {
    u'!', u'%', u')', u',', u'.', u':', u';', u'?', u']', u'}', 0x00B0, 0x2019, 0x201D, 0x2026, 0x3001, 0x3002,
    0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0xFF01, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B,
    0xFF1F, 0xFF3D, 0xFF5D};

bool Is_Ideographic(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

struct Item {
  std::size_t begin = 0, units = 1;
  char32_t ch = 0;
  Glyph_Use glyph;
  double advance = 0;  // with letter spacing and the kerning towards the next item
  Line_Metrics metrics;
  const Text_Format* format = nullptr;
  bool white = false, tab = false;
};

bool Break_Before(const Item& prev, const Item& cur) {
  if (cur.white) return false;
  if (std::find(std::begin(kNoLineStart), std::end(kNoLineStart), cur.ch) != std::end(kNoLineStart)) return false;
  return prev.white || prev.ch == u'-' || Is_Ideographic(prev.ch) || Is_Ideographic(cur.ch);
}

struct Paragraph {
  std::size_t begin = 0, end = 0;  // text units, the break excluded
  const Text_Format* format = nullptr;
  std::vector<Item> items;
};

// Walks the runs alongside ascending text positions.
class Run_Cursor {
 public:
  explicit Run_Cursor(const Styled_Text& text) : text_(text) {}
  const Text_Format& At(std::size_t at) {
    const auto& runs = text_.runs();
    while (run_ < runs.size() && at >= start_ + runs[run_].length) start_ += runs[run_++].length;
    return run_ < runs.size() ? runs[run_].format : text_.Format_At(at);
  }

 private:
  const Styled_Text& text_;
  std::size_t run_ = 0, start_ = 0;
};

std::vector<Paragraph> Paragraphs(const Styled_Text& styled, bool password, Glyph_Faces& faces) {
  const std::u16string_view text(styled.text().data(), std::min(styled.text().size(), kMaxUnits));
  Run_Cursor formats(styled);
  std::vector<Paragraph> paragraphs(1);
  paragraphs.back().format = &formats.At(0);
  const Text_Format* last_format = nullptr;  // runs are long: their face is looked up once
  const Face* face_of_last = nullptr;
  for (std::size_t i = 0; i < text.size();) {
    const Code_Point cp = Code_Point_At(text, i);
    const Text_Format& format = formats.At(i);
    if (cp.value == u'\r') {
      paragraphs.back().end = i;
      paragraphs.emplace_back();
      paragraphs.back().begin = paragraphs.back().end = i + 1;
      paragraphs.back().format = &formats.At(i + 1);
      i += cp.units;
      continue;
    }
    Item item;
    item.begin = i, item.units = cp.units, item.ch = cp.value, item.format = &format;
    item.tab = cp.value == u'\t' && !password;
    item.white = item.tab || (cp.value == u' ' && !password);
    if (&format != last_format) last_format = &format, face_of_last = &faces.Face_For(format);
    const Face& face = *face_of_last;
    const double size = std::max(0, format.size);
    if (!item.tab) item.glyph = face.Glyph(password ? u'*' : cp.value, size);
    item.advance = item.glyph.advance + format.letter_spacing;
    item.metrics = face.Metrics(size);
    auto& items = paragraphs.back().items;
    if (format.kerning && !items.empty() && items.back().format == &format && !password)
      items.back().advance += face.Kerning(items.back().ch, item.ch, size);
    items.push_back(std::move(item));
    i += cp.units;
  }
  paragraphs.back().end = text.size();
  return paragraphs;
}

// The first given stop past x; past the last one, the default stops.
double Next_Tab_Stop(double x, const std::vector<std::int32_t>& stops) {
  for (const std::int32_t stop : stops)
    if (stop > x + kSlack) return stop;
  return (std::floor((x + kSlack) / kDefaultTabStop) + 1) * kDefaultTabStop;
}

// A line's items and where each starts, from the line's text origin.
struct Line_Span {
  std::size_t first = 0, end = 0;  // items of the paragraph
  bool first_line = false, last_line = false;
  std::vector<double> x;           // per item
  double width = 0;                // to the end of the last item that is not white space
  std::size_t spaces = 0;          // white items before that end (for justifying)
};

void Measure(const Paragraph& p, Line_Span& line) {
  line.x.clear();
  double x = 0;
  line.width = 0;
  line.spaces = 0;
  std::size_t pending_spaces = 0;
  for (std::size_t j = line.first; j < line.end; ++j) {
    const Item& item = p.items[j];
    line.x.push_back(x);
    x = item.tab ? Next_Tab_Stop(x, item.format->tab_stops) : x + item.advance;
    if (item.white) {
      if (item.ch == u' ') ++pending_spaces;
    } else {
      line.width = x;
      line.spaces += pending_spaces;
      pending_spaces = 0;
    }
  }
}

struct Paragraph_Geometry {
  double origin = 0;  // from the gutter
  double available = 0;
};

Paragraph_Geometry Geometry_Of(const Paragraph& p, bool first_line, double inner_width) {
  const Text_Format& f = *p.format;
  double origin = f.left_margin + f.block_indent + (first_line ? f.indent : 0);
  if (f.bullet) origin += kBulletIndent * std::max(0, f.size);
  return {origin, inner_width - origin - f.right_margin};
}

std::vector<Line_Span> Break_Lines(const Paragraph& p, bool wrap, double inner_width) {
  std::vector<Line_Span> lines;
  std::size_t start = 0;
  const std::size_t n = p.items.size();
  do {
    Line_Span line;
    line.first = start;
    line.first_line = lines.empty();
    const double limit =
        wrap ? Geometry_Of(p, line.first_line, inner_width).available : std::numeric_limits<double>::infinity();
    std::size_t end = n, last_break = 0;
    double x = 0;
    for (std::size_t j = start; j < n; ++j) {
      const Item& item = p.items[j];
      if (j > start && Break_Before(p.items[j - 1], item)) last_break = j;
      const double next = item.tab ? Next_Tab_Stop(x, item.format->tab_stops) : x + item.advance;
      if (wrap && !item.white && j > start && next > limit + kSlack) {
        end = last_break > start ? last_break : j;
        break;
      }
      x = next;
    }
    line.end = end;
    Measure(p, line);
    lines.push_back(std::move(line));
    start = end;
  } while (start < n);
  lines.back().last_line = true;
  return lines;
}

Rect Auto_Sized(const Rect& bounds, Auto_Size mode, bool wrap, double needed_inner_width, double text_height) {
  if (mode == Auto_Size::None) return bounds;
  Rect r = bounds;
  r.y_max = Twips_Of(std::ceil(r.y_min + text_height + 2 * kGutter));
  if (!wrap) {
    const std::int32_t width = Twips_Of(std::ceil(needed_inner_width + 2 * kGutter));
    if (mode == Auto_Size::Left) {
      r.x_max = Twips_Of(static_cast<double>(r.x_min) + width);
    } else if (mode == Auto_Size::Right) {
      r.x_min = Twips_Of(static_cast<double>(r.x_max) - width);
    } else {
      const double centre = (static_cast<double>(r.x_min) + r.x_max) / 2;
      r.x_min = Twips_Of(std::floor(centre - width / 2.0));
      r.x_max = Twips_Of(static_cast<double>(r.x_min) + width);
    }
  }
  return r;
}

Laid_Glyph Laid(const Item& item, double x) {
  Laid_Glyph g;
  g.shape = item.glyph.shape;
  g.owner = item.glyph.owner;
  g.x = x;
  g.advance = item.advance;
  g.scale = item.glyph.scale;
  g.size = std::max(0, item.format->size);
  g.color = item.format->color;
  g.underline = item.format->underline;
  return g;
}

}  // namespace

Text_Layout Layout_Text(const Styled_Text& text, const Field_Settings& settings, const Font_Lookup& fonts,
                        Device_Fonts* device) {
  Glyph_Faces faces(fonts, device, settings.use_outlines);
  const std::vector<Paragraph> paragraphs = Paragraphs(text, settings.password, faces);
  const double inner_width = (settings.bounds.x_max - settings.bounds.x_min) - 2 * kGutter;

  struct Pending {
    const Paragraph* paragraph;
    Line_Span span;
  };
  std::vector<Pending> spans;
  Text_Layout layout;
  double needed = 0, y = kGutter;
  for (const Paragraph& p : paragraphs) {
    for (Line_Span& span : Break_Lines(p, settings.word_wrap, inner_width)) {
      Laid_Line line;
      line.begin = span.first < p.items.size() ? p.items[span.first].begin : p.begin;
      line.end = span.end > span.first ? p.items[span.end - 1].begin + p.items[span.end - 1].units : line.begin;
      line.width = span.width;
      line.leading = p.format->leading;
      if (span.first == span.end) {
        const Line_Metrics m = faces.Face_For(*p.format).Metrics(std::max(0, p.format->size));
        line.ascent = m.ascent, line.descent = m.descent;
      }
      for (std::size_t j = span.first; j < span.end; ++j) {
        line.ascent = std::max(line.ascent, p.items[j].metrics.ascent);
        line.descent = std::max(line.descent, p.items[j].metrics.descent);
      }
      line.top = y;
      y = line.bottom() + line.leading;
      layout.text_width = std::max(layout.text_width, line.width);
      const Paragraph_Geometry g = Geometry_Of(p, span.first_line, inner_width);
      needed = std::max(needed, g.origin + line.width + p.format->right_margin);
      layout.lines.push_back(std::move(line));
      spans.push_back({&p, std::move(span)});
    }
  }
  layout.text_height = layout.lines.back().bottom() - kGutter;
  layout.bounds = Auto_Sized(settings.bounds, settings.auto_size, settings.word_wrap, needed, layout.text_height);

  const double placed_inner_width = (layout.bounds.x_max - layout.bounds.x_min) - 2 * kGutter;
  for (std::size_t l = 0; l < layout.lines.size(); ++l) {
    Laid_Line& line = layout.lines[l];
    const Paragraph& p = *spans[l].paragraph;
    Line_Span& span = spans[l].span;
    const Paragraph_Geometry g = Geometry_Of(p, span.first_line, placed_inner_width);
    const double extra = g.available - line.width;
    double shift = 0, per_space = 0;
    switch (p.format->align) {
      case Align::Right: shift = extra; break;
      case Align::Center: shift = extra / 2; break;
      case Align::Justify:
        if (!span.last_line && span.spaces > 0 && extra > 0) per_space = extra / static_cast<double>(span.spaces);
        break;
      case Align::Left: break;
    }
    line.x = layout.bounds.x_min + kGutter + g.origin + shift;
    line.top += layout.bounds.y_min;
    if (p.format->bullet && span.first_line) {
      const double size = std::max(0, p.format->size);
      Item bullet;
      bullet.format = p.format;
      bullet.glyph = faces.Face_For(*p.format).Glyph(kBullet, size);
      line.glyphs.push_back(Laid(bullet, line.x - kBulletIndent * size));
    }
    double spread = 0;
    for (std::size_t j = span.first; j < span.end; ++j) {
      const Item& item = p.items[j];
      line.glyphs.push_back(Laid(item, line.x + span.x[j - span.first] + spread));
      if (item.ch == u' ' && item.white) spread += per_space;
    }
    if (per_space > 0) line.width = g.available;
  }
  const double inner_height = (layout.bounds.y_max - layout.bounds.y_min) - 2 * kGutter;
  const double last_bottom = layout.lines.back().bottom();
  while (layout.max_scroll + 1 < layout.lines.size() &&
         last_bottom - layout.lines[layout.max_scroll].top > inner_height + kSlack)
    ++layout.max_scroll;
  return layout;
}

}  // namespace tivolda::flash
