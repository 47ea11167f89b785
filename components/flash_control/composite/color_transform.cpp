// Colour transforms on a layer (see color_transform.hpp). Layers are mostly
// runs of one colour, so the last pixel's result is kept for the next.
#include "color_transform.hpp"

#include "pixel_math.hpp"

namespace tivolda::flash {

void Apply_Color_Transform(Surface& surface, Pixel_Rect area, const Color_Transform& transform) {
  if (transform.identity()) return;
  area = area.Intersect(surface.area());
  if (area.empty()) return;
  std::uint32_t last_in = 0, last_out = 0;  // transparent stays transparent
  for (int y = area.y0; y < area.y1; ++y) {
    std::uint32_t* row = surface.row(y);
    for (int x = area.x0; x < area.x1; ++x) {
      const std::uint32_t p = row[x];
      if (p != last_in) {
        last_in = p;
        last_out = pixel::Alpha(p) == 0 ? 0 : Premultiplied(transform.Apply(pixel::Straight(p)));
      }
      row[x] = last_out;
    }
  }
}

}  // namespace tivolda::flash
