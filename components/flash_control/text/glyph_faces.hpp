// The faces field text is drawn with. A format selects an embedded font
// when the field uses outlines and the movie has a font of that name and
// style with glyphs (or the format still names the field's own font, which
// has glyphs); otherwise the platform's device font of that name and
// style. An embedded font draws nothing for a character it lacks, as in
// Adobe's player. Device font metrics are rounded to whole pixels at the
// size, as GDI gives them to Adobe's player; embedded fonts' are exact.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "device_fonts.hpp"
#include "font_lookup.hpp"
#include "text_format.hpp"

namespace tivolda::flash {

struct Glyph_Use {
  const Shape* shape = nullptr;  // null: nothing to draw (white space, a missing glyph)
  std::shared_ptr<const Shape> owner;
  double scale = 0;    // glyph units to twips
  double advance = 0;  // twips
};

struct Line_Metrics {
  double ascent = 0, descent = 0;  // twips
};

class Face {
 public:
  Face(const Font* embedded, Device_Fonts* device, std::string device_name, bool bold, bool italic);
  Glyph_Use Glyph(char32_t ch, double size) const;
  Line_Metrics Metrics(double size) const;
  // The kerning pair's adjustment, twips (embedded fonts only).
  double Kerning(char32_t left, char32_t right, double size) const;
  bool embedded() const { return embedded_ != nullptr; }

 private:
  const Font* embedded_;
  Device_Fonts* device_;
  std::string device_name_;
  bool bold_, italic_;
  std::unordered_map<std::uint16_t, std::size_t> glyph_of_code_;
  std::unordered_map<std::uint32_t, std::int16_t> kerning_;
  Device_Font_Metrics device_metrics_;
};

class Glyph_Faces {
 public:
  Glyph_Faces(const Font_Lookup& fonts, Device_Fonts* device, bool use_outlines)
      : fonts_(fonts), device_(device), use_outlines_(use_outlines) {}
  const Face& Face_For(const Text_Format& format);

 private:
  const Font* Embedded_For(const Text_Format& format) const;

  const Font_Lookup& fonts_;
  Device_Fonts* device_;
  bool use_outlines_;
  std::map<std::tuple<std::string, std::optional<std::uint16_t>, bool, bool>, std::unique_ptr<Face>> faces_;
};

}  // namespace tivolda::flash
