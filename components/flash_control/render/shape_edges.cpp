// Edges and line outlines of a shape. Lines are followed through the paths
// in order: a path continues the line before it when it has the same line
// style and starts where that one ended; a line that ends where it began is
// joined there (unless its style says no_close), otherwise it gets caps.
#include "shape_edges.hpp"

#include <algorithm>
#include <cmath>

#include "flatten.hpp"

namespace tivolda::flash::raster {

namespace {

bool Same(Point a, Point b) { return a.x == b.x && a.y == b.y; }

}  // namespace

void Shape_Edges::Add_Fills(const Shape& shape, const std::vector<std::size_t>& paths, const Matrix& m,
                            const Style_Map& map, Scan_Converter& out, double& pieces) {
  for (std::size_t index : paths) {
    const Path& path = shape.paths[index];
    const std::int32_t right = map.Fill(path.fill1), left = map.Fill(path.fill0);
    if (right == left) continue;  // no fill, or the same on both sides: nothing to bound
    for (const Edge& edge : path.edges) {
      points_.clear();
      Point a = m.Apply(edge.from);
      Flatten(edge, m, points_, pieces);
      for (const Point& b : points_) {
        if (right >= 0) out.Add(a, b, static_cast<std::uint32_t>(right));
        if (left >= 0) out.Add(b, a, static_cast<std::uint32_t>(left));
        a = b;
      }
    }
  }
}

double Shape_Edges::Scaled_Width(const Line_Style& line, const Matrix& m) {
  const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
  double scale = (sx + sy) / 2;
  if (line.no_hscale && line.no_vscale) scale = 1.0 / 20;
  else if (line.no_hscale) scale = sy;
  else if (line.no_vscale) scale = sx;
  const double w = line.width * scale;
  return std::isfinite(w) ? w : 0;
}

double Shape_Edges::Line_Width(const Line_Style& line, const Matrix& m) { return std::max(Scaled_Width(line, m), 1.0); }

bool Shape_Edges::Hairline(const Line_Style& line, const Matrix& m) { return Scaled_Width(line, m) <= 1.0; }

// The line's corners moved to where a line `width` pixels wide covers whole
// pixels (an odd width centred on pixel centres, an even one on their sides);
// the points between two corners (a curve's pieces) move with them, in
// proportion.
void Shape_Edges::Snap_To_Pixels(Polyline& line, double width) {
  const bool odd = static_cast<long long>(std::lround(width)) % 2 == 1;
  const auto snap = [odd](double v) { return odd ? std::floor(v) + 0.5 : std::round(v); };
  std::vector<Point>& p = line.points;
  std::size_t from = 0;
  Point from_delta{};
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (line.corner[i] == 0 && i + 1 != p.size()) continue;
    const Point to_delta{snap(p[i].x) - p[i].x, snap(p[i].y) - p[i].y};
    for (std::size_t k = from + 1; k < i; ++k) {
      const double t = static_cast<double>(k - from) / static_cast<double>(i - from);
      p[k].x += from_delta.x + (to_delta.x - from_delta.x) * t;
      p[k].y += from_delta.y + (to_delta.y - from_delta.y) * t;
    }
    p[i] = {p[i].x + to_delta.x, p[i].y + to_delta.y};
    from = i;
    from_delta = to_delta;
  }
}

void Shape_Edges::Stroke_Current(const Line_Style& style, const Matrix& m, std::int32_t pass_style,
                                 Scan_Converter& out, double& pieces) {
  if (line_.points.empty()) return;
  line_.closed = Same(first_, last_) && !style.no_close && line_.points.size() > 2;
  Stroke_Style s;
  s.half_width = Line_Width(style, m) / 2;
  if (style.pixel_hinting || Hairline(style, m)) Snap_To_Pixels(line_, s.half_width * 2);
  s.start_cap = style.start_cap;
  s.end_cap = style.end_cap;
  s.join = style.join;
  s.miter_limit = style.miter_limit;
  Stroke(line_, s, [&](const std::vector<Point>& polygon) {
    for (std::size_t i = 0; i < polygon.size(); ++i)
      out.Add(polygon[i], polygon[(i + 1) % polygon.size()], static_cast<std::uint32_t>(pass_style));
    pieces += static_cast<double>(polygon.size());
  });
  line_.points.clear();
  line_.corner.clear();
}

void Shape_Edges::Add_Lines(const Shape& shape, const std::vector<std::size_t>& paths, const Matrix& m,
                            const Style_Map& map, Scan_Converter& out, double& pieces) {
  std::uint32_t current = 0;
  line_.points.clear();
  line_.corner.clear();
  const auto flush = [&]() {
    if (current != 0) Stroke_Current(shape.lines[current - 1], m, map.Line(current), out, pieces);
    current = 0;
  };
  for (std::size_t index : paths) {
    const Path& path = shape.paths[index];
    if (path.edges.empty()) continue;
    if (map.Line(path.line) < 0) {
      flush();
      continue;
    }
    if (path.line != current || !Same(path.edges.front().from, last_)) {
      flush();
      current = path.line;
      first_ = path.edges.front().from;
      line_.points.push_back(m.Apply(first_));
      line_.corner.push_back(1);
    }
    for (const Edge& edge : path.edges) {
      if (!Same(edge.from, last_) && &edge != &path.edges.front()) {
        // A gap inside a path: a new line from here.
        const std::uint32_t keep = current;
        flush();
        current = keep;
        first_ = edge.from;
        line_.points.push_back(m.Apply(first_));
        line_.corner.push_back(1);
      }
      Flatten(edge, m, line_.points, pieces);
      line_.corner.resize(line_.points.size(), 0);
      line_.corner.back() = 1;
      last_ = edge.to;
    }
  }
  flush();
}

}  // namespace tivolda::flash::raster
