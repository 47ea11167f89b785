// The filters of PlaceObject3 on a layer: drop shadow, blur, glow, bevel,
// gradient glow, convolution, colour matrix and gradient bevel, applied in
// order, each to what the one before left.
//
// Sizes are in device pixels: the caller passes the scale from the filter's
// pixels (stage pixels) to the layer's (Flash scales filters with the stage,
// not with the object's own matrix). Blurs are boxes as wide as the filter's
// blur (0 or 1: none), repeated `passes` times (low quality 1, medium 2,
// high 3). Strength scales the blurred alpha (clamped at full); distance and
// angle move the effect (angle from the x axis towards y, which points down).
//
// Shadow, glow, bevel and the gradient kinds draw an effect from the blurred
// alpha of the layer and put it together with the layer:
//   outer (not inner, not on top)  the effect under the layer
//   inner                          the effect inside the layer's alpha, over it
//   on top (bevels, gradient glow) the effect over the layer, inside and out
// Knockout keeps the effect only (outside the layer's alpha for outer, inside
// for inner); without composite_source (drop shadow's hide object) the layer
// itself is left out and the effect stays whole. A glow or shadow is the
// filter's colour at the blurred alpha; a bevel takes the difference of the
// blurred alpha moved towards and away from the light: the highlight where the
// shape lies towards the light, the shadow where it lies away. Gradient glow
// maps the blurred alpha through the 256 colours of its stops; gradient bevel
// maps that difference to them, full highlight at 0, none at 128, full shadow
// at 255. Where no blurred alpha reaches (both samples 0) a gradient kind
// draws nothing, whatever the gradient's colour at that end.
//
// Convolution and colour matrix act on the area itself. The colour matrix
// takes straight colour (offsets in 0..255); the convolution takes
// premultiplied channels, or, when alpha is preserved, straight colour with
// the alpha left as it was; taps beyond the area are the nearest pixel of the
// area (clamp) or the default colour. Matrix row j, column i weighs the pixel
// (x + i - columns/2, y + j - rows/2). A divisor of 0 counts as 1; a matrix
// with more than 15 rows or columns, or whose size does not match, does
// nothing.
//
// A filter whose result would pass Flash's limit (8191 pixels a side,
// 16,777,215 pixels in all) is not applied, as in Flash.
#pragma once

#include <vector>

#include "styles.hpp"
#include "surface.hpp"

namespace tivolda::flash {

// How far a filter's result reaches beyond the area it is given, in device pixels.
struct Filter_Margins {
  int left = 0, top = 0, right = 0, bottom = 0;
};

Filter_Margins Filter_Reach(const Filter& filter, double scale_x, double scale_y);
// A stack's reach: each filter grows the area the next one takes.
Filter_Margins Filters_Reach(const std::vector<Filter>& filters, double scale_x, double scale_y);
Pixel_Rect Grown(const Pixel_Rect& area, const Filter_Margins& margins);

// `area` in: where the layer holds its content (everything outside it is taken
// as transparent); out: where the filtered result is, within the layer. A layer
// made `Filters_Reach` larger than the content on each side loses nothing.
void Apply_Filters(Surface& layer, Pixel_Rect& area, const std::vector<Filter>& filters, double scale_x,
                   double scale_y);

}  // namespace tivolda::flash
