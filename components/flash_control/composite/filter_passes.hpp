// Inside the filters: what a filter does in device pixels, derived once from
// its fields and the scale for both its reach and its passes, and the passes
// of each kind of filter.
#pragma once

#include <cstdint>

#include "box_blur.hpp"
#include "styles.hpp"
#include "surface.hpp"

namespace tivolda::flash {

struct Device_Filter {
  static constexpr int kMaxPasses = 15;

  enum class Side : std::uint8_t { Outer, Inner, Full };

  Box_Kernel across, down;
  int passes = 0;
  int offset_x = 0, offset_y = 0;  // where the effect falls from the layer
  std::uint32_t strength = 256;    // 8.8, up to 255
  Side side = Side::Outer;

  int blur_reach_x() const { return passes * across.reach(); }
  int blur_reach_y() const { return passes * down.reach(); }
};

Device_Filter Device_Of(const Filter& filter, double scale_x, double scale_y);

// Each pass takes the area the layer's content is in (clipped to the layer)
// and the area the result will be in (`out`, the area grown by the filter's
// reach, clipped), and writes the whole of `out`.
void Apply_Alpha_Effect(Surface& layer, const Pixel_Rect& area, const Pixel_Rect& out, const Filter& filter,
                        const Device_Filter& device);
void Apply_Convolution(Surface& layer, const Pixel_Rect& area, const Filter& filter);
void Apply_Color_Matrix(Surface& layer, const Pixel_Rect& area, const Filter& filter);

// A finite value clamped to lo..hi; NaN gives `otherwise`.
double Finite_In(double v, double lo, double hi, double otherwise);

}  // namespace tivolda::flash
