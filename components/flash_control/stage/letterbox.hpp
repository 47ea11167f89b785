// Where a movie's stage lands in a host's picture: scaled to fit with its
// aspect kept and centred (the bars take the background colour), the
// transform from stage twips to device pixels and back.
#pragma once

#include "geometry.hpp"
#include "surface.hpp"

namespace tivolda::flash {

struct View {
  Matrix stage_to_device;  // twips to pixels
  Pixel_Rect stage_area;   // the stage's pixels in the picture
  double scale = 1;        // device pixels per stage pixel

  Point Device_To_Stage(Point device) const { return stage_to_device.Inverted().Apply(device); }
};

View Letterbox(const Rect& stage_twips, int width, int height);

}  // namespace tivolda::flash
