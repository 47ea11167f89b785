// A 32-bit pixel buffer, one 0xAARRGGBB value a pixel, rows from the top:
// the layout of a top-down 32-bit device-independent bitmap.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tivolda::swf {

class Canvas {
 public:
  // Bounds a canvas to 8192 * 8192 pixels, which at four bytes each is 256 MiB.
  static constexpr int kMaxSide = 8192;

  Canvas() = default;
  Canvas(int width, int height) { Resize(width, height); }

  // Sides outside the range are clamped, so a negative width gives an empty canvas. Earlier
  // contents are lost: every pixel becomes opaque black.
  void Resize(int width, int height) {
    width_ = std::clamp(width, 0, kMaxSide);
    height_ = std::clamp(height, 0, kMaxSide);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0xFF000000u);
  }
  void Clear(std::uint32_t argb) { std::fill(pixels_.begin(), pixels_.end(), argb); }

  int width() const { return width_; }
  int height() const { return height_; }
  // Neither this nor at() checks its arguments. The pointer holds until the next Resize, which may
  // reallocate.
  std::uint32_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
  std::uint32_t at(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
  }
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// Alpha is forced to opaque, so 0x12, 0x34, 0x56 gives 0xFF123456.
inline std::uint32_t To_Argb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return 0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

}  // namespace tivolda::swf
