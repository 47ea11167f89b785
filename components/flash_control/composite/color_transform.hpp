// Colour transforms on a layer: every pixel of an area through a transform,
// on its straight colour, as Flash applies them, then premultiplied again.
#pragma once

#include "geometry.hpp"
#include "surface.hpp"

namespace tivolda::flash {

// Each pixel of `area` (clipped to the surface) becomes the transform of its
// straight colour, premultiplied. Transparent pixels are not content and stay
// transparent (an alpha add term does not light up the empty part of a layer).
void Apply_Color_Transform(Surface& surface, Pixel_Rect area, const Color_Transform& transform);

}  // namespace tivolda::flash
