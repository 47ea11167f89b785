// Masks on a layer (see mask.hpp).
#include "mask.hpp"

#include <algorithm>

#include "pixel_math.hpp"

namespace tivolda::flash {

void Apply_Mask(Surface& layer, const Coverage_Mask& mask, Pixel_Rect area, int mask_x, int mask_y) {
  area = area.Intersect(layer.area());
  if (area.empty()) return;
  constexpr int kFar = 1 << 28;  // further than any mask reaches
  mask_x = std::clamp(mask_x, -kFar, kFar);
  mask_y = std::clamp(mask_y, -kFar, kFar);
  // Where coverage may be, in the layer's pixels: the mask's bounds within its data.
  const bool whole = mask.width > 0 && mask.height > 0 &&
                     mask.alpha.size() >= static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height);
  Pixel_Rect covered = whole ? mask.bounds.Intersect({0, 0, mask.width, mask.height}) : Pixel_Rect{};
  covered = {covered.x0 - mask_x, covered.y0 - mask_y, covered.x1 - mask_x, covered.y1 - mask_y};
  for (int y = area.y0; y < area.y1; ++y) {
    std::uint32_t* row = layer.row(y);
    if (y < covered.y0 || y >= covered.y1 || covered.empty()) {
      std::fill(row + area.x0, row + area.x1, 0u);
      continue;
    }
    const int x0 = std::clamp(covered.x0, area.x0, area.x1), x1 = std::clamp(covered.x1, x0, area.x1);
    std::fill(row + area.x0, row + x0, 0u);
    std::fill(row + x1, row + area.x1, 0u);
    const std::uint8_t* coverage =
        mask.alpha.data() + static_cast<std::size_t>(y + mask_y) * static_cast<std::size_t>(mask.width);
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t m = coverage[x + mask_x];
      if (m != 255) row[x] = m == 0 ? 0u : pixel::Scale(row[x], m);
    }
  }
}

}  // namespace tivolda::flash
