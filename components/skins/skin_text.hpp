// Our skin files (.smf for the players, .she for the generator) are short
// texts in the ANSI code page: a [Skin] section that names the format, then
// one section per window style, each with the colours of a window's caption
// and frame. Portable: no Windows headers.
//
//   ; comment
//   [Skin]
//   Format=1
//   Name=Ocean
//   [MainFrame]
//   Caption=#1E5AA8
//   CaptionInactive=#4F78B0   (optional)
//   CaptionText=#FFFFFF
//   Frame=#123A7A
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tivolda::skins {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb& other) const {
    return red == other.red && green == other.green && blue == other.blue;
  }
};

struct Window_Style {
  Rgb caption;
  Rgb caption_inactive;
  Rgb caption_text;
  Rgb frame;
};

struct Skin_Sheet {
  std::string name;
  std::vector<std::pair<std::string, Window_Style>> styles;
  // The style of a section, its name compared without regard to letter case.
  const Window_Style* Find(std::string_view section) const;
};

struct Skin_Parse {
  std::optional<Skin_Sheet> sheet;
  std::string error;  // why there is no sheet
};

// Larger inputs are refused: a skin text is a few hundred bytes.
constexpr std::size_t kMaxSkinTextBytes = 64 * 1024;

Skin_Parse Parse_Skin_Text(std::string_view text);

// "#RRGGBB" or "R,G,B" (decimal, 0 to 255).
std::optional<Rgb> Parse_Colour(std::string_view text);

}  // namespace tivolda::skins
