// Blend modes of SWF 8: a layer (a display object drawn into a surface of its
// own) composited onto what lies below it.
//
// With B(Cb, Cs) the mode's function of straight colours (b below, s the
// layer), every separable mode gives, in premultiplied terms,
//   alpha = as + ab - as*ab
//   colour = cs*(1 - ab) + cb*(1 - as) + as*ab*B(Cb, Cs)
// so a layer over nothing shows itself and nothing over the background leaves
// it as it was. The modes' B, as Flash defines them:
//   Normal, Layer  Cs
//   Multiply       Cs*Cb                    Screen      Cs + Cb - Cs*Cb
//   Lighten        max(Cs, Cb)              Darken      min(Cs, Cb)
//   Difference     |Cs - Cb|                Add         min(1, Cs + Cb)
//   Subtract       max(0, Cb - Cs)
//   Overlay        Cb <= 1/2 ? 2*Cs*Cb : 1 - 2*(1 - Cs)*(1 - Cb)  (by the background)
//   Hardlight      Cs <= 1/2 ? 2*Cs*Cb : 1 - 2*(1 - Cs)*(1 - Cb)  (by the layer)
// The others use only the layer's alpha:
//   Invert         the background inverted where the layer covers it
//                  (colour = cb*(1 - as) + as*(ab - cb), alpha = ab)
//   Alpha          the background keeps as much of itself as the layer covers
//                  (every channel times as)
//   Erase          the background loses as much of itself as the layer covers
//                  (every channel times 1 - as)
//
// How the caller uses them:
// - Layer, and every mode other than Normal, means the object and its children
//   are drawn into a transparent layer of their own first, which is then
//   composited here with the object's mode (Layer composites as Normal). The
//   layer's colour transform, mask and filters are applied to that layer
//   before it is composited.
// - Alpha and Erase act on the layer their object is composited into: its
//   parent must be drawn into a layer of its own (in Flash the parent's blend
//   mode is Layer), the child composited into that parent layer with Alpha or
//   Erase, and the parent layer then composited onto the picture below. For
//   Alpha the area is the whole parent layer: what the child leaves
//   transparent vanishes. A child with Alpha or Erase whose parent is not
//   drawn into a layer is skipped: the stage itself is never erased.
#pragma once

#include "styles.hpp"
#include "surface.hpp"

namespace tivolda::flash {

// `area` is in the pixels of `below` (clipped to it); the layer's pixel
// (x - layer_x, y - layer_y) lands on below's (x, y). Pixels of the area off
// the layer count as transparent.
void Composite(Surface& below, const Surface& layer, Pixel_Rect area, Blend_Mode mode, int layer_x = 0,
               int layer_y = 0);

}  // namespace tivolda::flash
