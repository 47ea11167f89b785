// How a stretch of field text looks: the character properties (font, size,
// colour, bold, italic, underline, letter spacing, kerning, link) and the
// paragraph properties (alignment, margins, indents, leading, bullet, tab
// stops) of ActionScript's TextFormat. Lengths are twips. A Format_Change
// holds only the properties it sets, as a TextFormat object does; Adobe's
// defaults are Times New Roman, 12 pixels, black, left aligned.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geometry.hpp"

namespace tivolda::flash {

enum class Align : std::uint8_t { Left = 0, Right = 1, Center = 2, Justify = 3 };

struct Text_Format {
  std::string font = "Times New Roman";  // face name, UTF-8
  // The embedded font the field's definition names, kept while `font` is its name.
  std::optional<std::uint16_t> font_id;
  std::int32_t size = 240;
  Rgba color{0, 0, 0, 255};
  bool bold = false, italic = false, underline = false, kerning = false;
  std::int32_t letter_spacing = 0;
  std::string url, target;
  // Paragraph properties: a paragraph takes them from its first character.
  Align align = Align::Left;
  std::int32_t left_margin = 0, right_margin = 0, indent = 0, block_indent = 0, leading = 0;
  bool bullet = false;
  std::vector<std::int32_t> tab_stops;

  bool operator==(const Text_Format& o) const;
  bool operator!=(const Text_Format& o) const { return !(*this == o); }
};

struct Format_Change {
  std::optional<std::string> font;  // setting it lets go of the definition's font id
  std::optional<std::int32_t> size;
  std::optional<Rgba> color;
  std::optional<bool> bold, italic, underline, kerning;
  std::optional<std::int32_t> letter_spacing;
  std::optional<std::string> url, target;
  std::optional<Align> align;
  std::optional<std::int32_t> left_margin, right_margin, indent, block_indent, leading;
  std::optional<bool> bullet;
  std::optional<std::vector<std::int32_t>> tab_stops;

  void Apply_To(Text_Format& format) const;
  // Every property set to the format's value.
  static Format_Change All_Of(const Text_Format& format);
  // Keeps the properties `other` has with the same value; the rest become
  // unset (what TextField.getTextFormat reports for a mixed range).
  void Keep_Common(const Format_Change& other);
  bool operator==(const Format_Change& o) const;
};

}  // namespace tivolda::flash
