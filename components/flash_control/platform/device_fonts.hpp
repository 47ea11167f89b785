// The platform's own fonts, for text that names a font the movie does not
// embed (device text). Windows uses GDI; the native tree FreeType with a
// Debian font.
#pragma once

#include <memory>
#include <string>

#include "characters.hpp"

namespace tivolda::flash {

struct Device_Glyph {
  std::shared_ptr<const Shape> outline;  // one fill, style 1; em square 1024, y down, baseline at 0
  double advance = 0;                    // in the same units
};

struct Device_Font_Metrics {
  double ascent = 0, descent = 0, leading = 0;  // em square 1024
};

class Device_Fonts {
 public:
  virtual ~Device_Fonts() = default;
  // face: the name the movie gives (UTF-8), or "_sans", "_serif",
  // "_typewriter"; an unknown face falls back to the platform's sans font,
  // with a Chinese-capable fallback for characters it lacks. Never null for
  // a printable character the fonts can draw; null otherwise. The glyph
  // may be dropped from the fonts' cache at the next call; its outline
  // lives as long as someone holds it.
  virtual const Device_Glyph* Glyph(const std::string& face, bool bold, bool italic, char32_t ch) = 0;
  virtual Device_Font_Metrics Metrics(const std::string& face, bool bold, bool italic) = 0;
};

std::unique_ptr<Device_Fonts> Make_Platform_Device_Fonts();

}  // namespace tivolda::flash
