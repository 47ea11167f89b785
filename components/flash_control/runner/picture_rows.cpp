// A surface's premultiplied pixels as RGB bytes: over black, they are their colour.
#include "picture_file.hpp"

namespace tivolda::flash {

std::vector<std::uint8_t> Rgb_Rows(const Surface& surface) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(surface.width()) * static_cast<std::size_t>(surface.height()) * 3);
  for (int y = 0; y < surface.height(); ++y) {
    const std::uint32_t* row = surface.row(y);
    for (int x = 0; x < surface.width(); ++x) {
      rgb.push_back(static_cast<std::uint8_t>(row[x] >> 16));
      rgb.push_back(static_cast<std::uint8_t>(row[x] >> 8));
      rgb.push_back(static_cast<std::uint8_t>(row[x]));
    }
  }
  return rgb;
}

}  // namespace tivolda::flash
