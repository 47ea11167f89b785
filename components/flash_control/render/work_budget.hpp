// The drawing work left for a frame, in units of about one solid pixel
// painted; a cell of scan conversion (an edge crossing a pixel) counts
// kCell units.
#pragma once

namespace tivolda::flash::raster {

struct Work_Budget {
  static constexpr double kCell = 8;
  double left = 0;
  bool Take(double work) {
    if (work > left) return false;
    left -= work;
    return true;
  }
};

}  // namespace tivolda::flash::raster
