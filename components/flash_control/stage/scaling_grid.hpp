// Nine-slice scaling (DefineScalingGrid): a clip or button scaled with a
// grid keeps its corners at their size in its parent's space, stretches its
// sides along them and its centre both ways. Applied, as Adobe's player
// does, to the shapes directly inside it, when the clip is neither turned
// nor mirrored; each shape's points are moved region by region.
#pragma once

#include <optional>

#include "characters.hpp"
#include "geometry.hpp"

namespace tivolda::flash {

class Grid_Map {
 public:
  // The map of content `bounds` with `grid` (both in the clip's twips) under `to_device` (the
  // clip's twips to device pixels), `own` the clip's matrix in its parent; none when the grid
  // does not apply (turned, mirrored, empty, corners wider than the clip is drawn).
  static std::optional<Grid_Map> Of(const Rect& bounds, const Rect& grid, const Matrix& to_device, const Matrix& own);

  // A shape placed in the clip under `placed`, its points moved: drawn under matrix().
  Shape Sliced(const Shape& shape, const Matrix& placed) const;
  // Device pixels per twip of the sliced shapes (their lines keep the parent's scale).
  Matrix matrix() const { return {x_.unit, 0, 0, y_.unit, 0, 0}; }

 private:
  struct Axis {
    double b0, b1, g0, g1;  // bounds and grid, twips
    double d0, d1, dl, dr;  // where bounds and grid land, device pixels
    double unit;            // device pixels per twip in the parent
    double Apply(double v) const;
  };
  static std::optional<Axis> Make(double b0, double b1, double g0, double g1, double scale, double offset,
                                  double unit);
  Point Apply(Point p) const { return {x_.Apply(p.x) / x_.unit, y_.Apply(p.y) / y_.unit}; }
  Axis x_{}, y_{};
};

}  // namespace tivolda::flash
