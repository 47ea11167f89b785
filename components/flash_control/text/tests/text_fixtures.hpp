// Small fonts and fields made in code for the text tests.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "characters.hpp"
#include "font_lookup.hpp"

namespace tivolda::flash::testing {

// A box glyph `width` wide and `height` high above the baseline, in em units.
inline Shape Box_Glyph(double width, double height) {
  Shape shape;
  shape.fills.push_back(Fill_Style{});
  Path path;
  path.fill0 = 1;
  const Point a{0, -height}, b{width, -height}, c{width, 0}, d{0, 0};
  path.edges = {{a, a, b}, {b, b, c}, {c, c, d}, {d, d, a}};
  shape.paths.push_back(path);
  shape.bounds = shape.edge_bounds = {0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(-height), 0};
  return shape;
}

// An embedded font: for each character of `codes` a box glyph, advance
// `advance` em units (space: no outline); ascent/descent 0.75/0.25 em.
inline std::shared_ptr<Font> Embedded_Font(const std::string& name, const std::u16string& codes, int version = 2,
                                           double advance = 512, bool bold = false) {
  auto font = std::make_shared<Font>();
  font->version = version;
  font->name = name;
  font->bold = bold;
  font->has_layout = true;
  const double em = font->em();
  font->ascent = em * 0.75;
  font->descent = em * 0.25;
  for (char16_t c : codes) {
    Glyph g;
    g.code = c;
    g.advance = advance * em / 1024;
    if (c != u' ') g.outline = Box_Glyph(g.advance / 2, em / 2);
    font->glyphs.push_back(g);
  }
  return font;
}

class Fonts {
 public:
  void Add(std::uint16_t id, std::shared_ptr<Font> font) {
    fonts_[id] = font;
    table_.Add(id, font.get());
  }
  Font_Lookup Lookup() const { return table_.Lookup(); }

 private:
  std::map<std::uint16_t, std::shared_ptr<Font>> fonts_;
  Font_Table table_;
};

}  // namespace tivolda::flash::testing
