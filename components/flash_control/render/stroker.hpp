// Line outlines: a polyline (device pixels) and a line's width, caps and
// joins give closed polygons whose union, filled non-zero, is the stroke.
// An open polyline gives one polygon (left side out, end cap, right side
// back, start cap); a closed one two (the outer and the inner side).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry.hpp"
#include "styles.hpp"

namespace tivolda::flash::raster {

struct Polyline {
  std::vector<Point> points;
  std::vector<std::uint8_t> corner;  // per point: 1 where two edges meet (the line's join), 0 inside a curve
  bool closed = false;               // the last point is the first: joined there, no caps
};

struct Stroke_Style {
  double half_width = 0.5;  // device pixels
  Cap start_cap = Cap::Round, end_cap = Cap::Round;
  Join join = Join::Round;
  double miter_limit = 3;  // how far a miter may reach from its corner, in half widths
};

using Polygon_Out = std::function<void(const std::vector<Point>&)>;

void Stroke(const Polyline& line, const Stroke_Style& style, const Polygon_Out& out);

}  // namespace tivolda::flash::raster
