// Curve flattening. A quadratic curve cut into n pieces of equal parameter
// strays at most |p0 - 2 p1 + p2| / (4 n^2) from its chords.
#include "flatten.hpp"

#include <algorithm>
#include <cmath>

namespace tivolda::flash::raster {

int Curve_Pieces(Point p0, Point p1, Point p2) {
  const double dx = p0.x - 2 * p1.x + p2.x, dy = p0.y - 2 * p1.y + p2.y;
  const double n = std::ceil(std::sqrt(std::hypot(dx, dy) / (4 * kTolerance)));
  if (!(n >= 1)) return 1;
  return static_cast<int>(std::min<double>(n, kMaxCurvePieces));
}

void Flatten(const Edge& edge, const Matrix& m, std::vector<Point>& out, double& pieces) {
  const Point p2 = m.Apply(edge.to);
  if (!edge.curved) {
    out.push_back(p2);
    pieces += 1;
    return;
  }
  const Point p0 = m.Apply(edge.from), p1 = m.Apply(edge.control);
  const int n = Curve_Pieces(p0, p1, p2);
  for (int i = 1; i < n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    out.push_back({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
  }
  out.push_back(p2);
  pieces += n;
}

}  // namespace tivolda::flash::raster
