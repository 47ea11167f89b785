// Box blurs by running sums, the blur of every Flash filter: a box of any
// width (what a width has beyond the odd number of taps below it goes, half
// each, to the two taps just outside them), repeated `passes` times as
// Flash's quality repeats it, across and then down, on 8-bit planes; and the
// blur filter on a layer's four channels.
#pragma once

#include <cstdint>
#include <vector>

#include "surface.hpp"

namespace tivolda::flash {

struct Box_Kernel {
  static constexpr double kMaxWidth = 1024;  // device pixels; wider boxes are cut to it

  int radius = 0;  // taps at full weight on each side of the centre
  int edge = 0;    // weight, in 16ths, of the one tap beyond them on each side

  // A box `width` pixels wide; 1 or less is no blur.
  static Box_Kernel Of_Width(double width);
  bool identity() const { return radius == 0 && edge == 0; }
  // How far one pass spreads a value on each side.
  int reach() const { return radius + (edge > 0 ? 1 : 0); }
};

// 8-bit values, rows from the top.
struct Plane {
  int width = 0, height = 0;
  std::vector<std::uint8_t> values;

  void Resize(int w, int h) {
    width = w;
    height = h;
    values.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  }
  std::uint8_t* row(int y) { return values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
  const std::uint8_t* row(int y) const {
    return values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  }
  std::uint8_t at(int x, int y) const { return row(y)[x]; }
};

// Blurs the plane in place. Values beyond it count as 0, so a plane with
// room for `passes * reach()` on each side of what it holds loses nothing.
// Rows outside `content_rows` (y0..y1) must be 0; they are passed over across.
void Box_Blur(Plane& plane, Box_Kernel across, Box_Kernel down, int passes, int content_y0, int content_y1);

// The blur filter: the premultiplied channels of `area` blurred, the result
// (the area grown by the reach, clipped to the layer) written back and returned.
// Pixels outside `area` are taken as transparent.
Pixel_Rect Blur_Layer(Surface& layer, Pixel_Rect area, Box_Kernel across, Box_Kernel down, int passes);

}  // namespace tivolda::flash
