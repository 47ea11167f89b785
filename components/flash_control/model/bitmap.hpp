// A decoded picture: premultiplied 0xAARRGGBB pixels, rows from the top.
#pragma once

#include <cstdint>
#include <vector>

namespace tivolda::flash {

struct Bitmap {
  // Sides above this are refused before anything is allocated.
  static constexpr int kMaxSide = 8191;
  static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 24;

  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // width * height
  bool opaque = true;                 // every alpha is 255

  // Whether a picture of this size may be made.
  static bool Fits(std::int64_t w, std::int64_t h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
  }
  // Sets `opaque` from the pixels.
  void Update_Opaque() {
    opaque = true;
    for (const std::uint32_t p : pixels)
      if ((p >> 24) != 0xFF) {
        opaque = false;
        return;
      }
  }

  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

}  // namespace tivolda::flash
