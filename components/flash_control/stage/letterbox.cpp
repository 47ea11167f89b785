// The letterbox: the stage scaled by the smaller of the two ratios, centred.
#include "letterbox.hpp"

#include <algorithm>
#include <cmath>

namespace tivolda::flash {

View Letterbox(const Rect& stage, int width, int height) {
  View view;
  const double sw = std::max(1, stage.x_max - stage.x_min) / 20.0, sh = std::max(1, stage.y_max - stage.y_min) / 20.0;
  const double scale = std::min(width / sw, height / sh);
  const double x = (width - sw * scale) / 2, y = (height - sh * scale) / 2;
  view.scale = scale;
  view.stage_to_device = {scale / 20, 0, 0, scale / 20, x - stage.x_min * scale / 20, y - stage.y_min * scale / 20};
  view.stage_area = Pixel_Rect{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                               static_cast<int>(std::lround(x + sw * scale)), static_cast<int>(std::lround(y + sh * scale))}
                        .Intersect({0, 0, width, height});
  return view;
}

}  // namespace tivolda::flash
