// Nine-slice scaling: the map region by region (see scaling_grid.hpp).
#include "scaling_grid.hpp"

#include <algorithm>
#include <cmath>

namespace tivolda::flash {

double Grid_Map::Axis::Apply(double v) const {
  if (v < g0) return d0 + (v - b0) * unit;
  if (v > g1) return d1 - (b1 - v) * unit;
  return dl + (v - g0) * (dr - dl) / (g1 - g0);
}

std::optional<Grid_Map::Axis> Grid_Map::Make(double b0, double b1, double g0, double g1, double scale, double offset,
                                             double unit) {
  g0 = std::clamp(g0, b0, b1);
  g1 = std::clamp(g1, b0, b1);
  if (!(b1 > b0) || !(g1 > g0) || !(unit > 0) || !std::isfinite(unit)) return std::nullopt;
  Axis a{b0, b1, g0, g1, scale * b0 + offset, scale * b1 + offset, 0, 0, unit};
  a.dl = a.d0 + (g0 - b0) * unit;
  a.dr = a.d1 - (b1 - g1) * unit;
  if (a.dr < a.dl) return std::nullopt;  // the corners would overlap: drawn as without the grid
  return a;
}

std::optional<Grid_Map> Grid_Map::Of(const Rect& bounds, const Rect& grid, const Matrix& to_device,
                                     const Matrix& own) {
  if (to_device.b != 0 || to_device.c != 0 || own.b != 0 || own.c != 0) return std::nullopt;
  if (!(to_device.a > 0) || !(to_device.d > 0) || !(own.a > 0) || !(own.d > 0)) return std::nullopt;
  const auto x = Make(bounds.x_min, bounds.x_max, grid.x_min, grid.x_max, to_device.a, to_device.tx,
                      to_device.a / own.a);
  const auto y = Make(bounds.y_min, bounds.y_max, grid.y_min, grid.y_max, to_device.d, to_device.ty,
                      to_device.d / own.d);
  if (!x || !y) return std::nullopt;
  Grid_Map map;
  map.x_ = *x;
  map.y_ = *y;
  return map;
}

Shape Grid_Map::Sliced(const Shape& shape, const Matrix& placed) const {
  Shape out = shape;
  for (Path& path : out.paths)
    for (Edge& e : path.edges) {
      e.from = Apply(placed.Apply(e.from));
      e.to = Apply(placed.Apply(e.to));
      e.control = Apply(placed.Apply(e.control));
    }
  // Paints follow the centre's stretch.
  const double sx = (x_.dr - x_.dl) / (x_.g1 - x_.g0) / x_.unit, sy = (y_.dr - y_.dl) / (y_.g1 - y_.g0) / y_.unit;
  const Point o = Apply(placed.Apply({0, 0}));
  const Matrix stretch = Matrix::Then(placed, Matrix{sx, 0, 0, sy, 0, 0});
  const Matrix paint{stretch.a, stretch.b, stretch.c, stretch.d, o.x, o.y};
  for (Fill_Style& f : out.fills) f.matrix = Matrix::Then(f.matrix, paint);
  for (Line_Style& l : out.lines)
    if (l.fill) l.fill->matrix = Matrix::Then(l.fill->matrix, paint);
  out.edge_bounds = {};
  out.bounds = {};
  return out;
}

}  // namespace tivolda::flash
