// Masks on a layer: every pixel scaled by the coverage of the clipping
// layer's shapes at that pixel.
#pragma once

#include "surface.hpp"

namespace tivolda::flash {

// `area` is in the layer's pixels (clipped to it); the layer's pixel (x, y)
// takes the coverage at (x + mask_x, y + mask_y). Coverage off the mask, or
// outside its bounds, is 0: those pixels become transparent.
void Apply_Mask(Surface& layer, const Coverage_Mask& mask, Pixel_Rect area, int mask_x = 0, int mask_y = 0);

}  // namespace tivolda::flash
