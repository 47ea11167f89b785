// Pixel surfaces the renderer draws into: premultiplied 0xAARRGGBB, rows
// from the top (the layout of a top-down 32-bit DIB), and 8-bit coverage
// masks over a surface.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tivolda::flash {

struct Pixel_Rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 excluded
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  Pixel_Rect Intersect(const Pixel_Rect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

class Surface {
 public:
  static constexpr int kMaxSide = 8192;

  Surface() = default;
  Surface(int width, int height, std::uint32_t argb = 0) { Resize(width, height, argb); }

  void Resize(int width, int height, std::uint32_t argb = 0) {
    width_ = std::clamp(width, 0, kMaxSide);
    height_ = std::clamp(height, 0, kMaxSide);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), argb);
  }
  void Clear(std::uint32_t argb) { std::fill(pixels_.begin(), pixels_.end(), argb); }

  int width() const { return width_; }
  int height() const { return height_; }
  Pixel_Rect area() const { return {0, 0, width_, height_}; }
  std::uint32_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
  const std::uint32_t* row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
  }
  std::uint32_t at(int x, int y) const { return row(y)[x]; }
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// Coverage 0..255 for every pixel of a surface of the same size.
struct Coverage_Mask {
  int width = 0, height = 0;
  std::vector<std::uint8_t> alpha;
  Pixel_Rect bounds;  // where any coverage may be; outside it all is 0
  void Resize(int w, int h) {
    width = w;
    height = h;
    alpha.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    bounds = {};
  }
};

}  // namespace tivolda::flash
