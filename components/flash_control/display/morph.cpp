// Linear interpolation of a morph's styles and edges. A straight edge
// paired with a curved one morphs as a curve whose control point starts
// (or ends) halfway along the straight edge.
#include "morph.hpp"

#include <algorithm>
#include <cmath>

namespace tivolda::flash {

namespace {

double Mix(double a, double b, double t) { return a + (b - a) * t; }

std::uint8_t Mix(std::uint8_t a, std::uint8_t b, double t) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(Mix(static_cast<double>(a), static_cast<double>(b), t)), 0L, 255L));
}

Rgba Mix(Rgba a, Rgba b, double t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)}; }

Point Mix(Point a, Point b, double t) { return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)}; }

Matrix Mix(const Matrix& a, const Matrix& b, double t) {
  return {Mix(a.a, b.a, t), Mix(a.b, b.b, t), Mix(a.c, b.c, t), Mix(a.d, b.d, t), Mix(a.tx, b.tx, t), Mix(a.ty, b.ty, t)};
}

Fill_Style Mix(const Fill_Style& a, const Fill_Style& b, double t) {
  Fill_Style f = a;
  f.color = Mix(a.color, b.color, t);
  f.matrix = Mix(a.matrix, b.matrix, t);
  f.gradient.focal = Mix(a.gradient.focal, b.gradient.focal, t);
  const std::size_t n = std::min(a.gradient.stops.size(), b.gradient.stops.size());
  f.gradient.stops.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    f.gradient.stops[i].ratio = Mix(a.gradient.stops[i].ratio, b.gradient.stops[i].ratio, t);
    f.gradient.stops[i].color = Mix(a.gradient.stops[i].color, b.gradient.stops[i].color, t);
  }
  return f;
}

Line_Style Mix(const Line_Style& a, const Line_Style& b, double t) {
  Line_Style l = a;
  l.width = static_cast<std::uint16_t>(std::clamp(std::lround(Mix(static_cast<double>(a.width), static_cast<double>(b.width), t)), 0L, 65535L));
  l.color = Mix(a.color, b.color, t);
  if (a.fill && b.fill) l.fill = Mix(*a.fill, *b.fill, t);
  return l;
}

Rect Mix(const Rect& a, const Rect& b, double t) {
  const auto m = [t](std::int32_t x, std::int32_t y) {
    return static_cast<std::int32_t>(std::lround(Mix(static_cast<double>(x), static_cast<double>(y), t)));
  };
  return {m(a.x_min, b.x_min), m(a.x_max, b.x_max), m(a.y_min, b.y_min), m(a.y_max, b.y_max)};
}

template <class T>
std::vector<T> Mix_Pairs(const std::vector<std::pair<T, T>>& pairs, double t) {
  std::vector<T> out;
  out.reserve(pairs.size());
  for (const auto& [a, b] : pairs) out.push_back(Mix(a, b, t));
  return out;
}

}  // namespace

Shape Shape_At_Ratio(const Morph_Shape& morph, std::uint16_t ratio) {
  const double t = ratio / 65535.0;
  Shape shape;
  shape.bounds = shape.edge_bounds = Mix(morph.start_bounds, morph.end_bounds, t);
  shape.fills = Mix_Pairs(morph.fills, t);
  shape.lines = Mix_Pairs(morph.lines, t);
  const std::size_t paths = std::min(morph.start.size(), morph.end.size());
  shape.paths.reserve(paths);
  for (std::size_t i = 0; i < paths; ++i) {
    const Path& a = morph.start[i];
    const Path& b = morph.end[i];
    Path p;
    p.fill0 = a.fill0;
    p.fill1 = a.fill1;
    p.line = a.line;
    p.group = a.group;
    const std::size_t edges = std::min(a.edges.size(), b.edges.size());
    p.edges.reserve(edges);
    for (std::size_t e = 0; e < edges; ++e) {
      const Edge& x = a.edges[e];
      const Edge& y = b.edges[e];
      Edge edge;
      edge.from = Mix(x.from, y.from, t);
      edge.to = Mix(x.to, y.to, t);
      edge.curved = x.curved || y.curved;
      const Point cx = x.curved ? x.control : Mix(x.from, x.to, 0.5);
      const Point cy = y.curved ? y.control : Mix(y.from, y.to, 0.5);
      edge.control = Mix(cx, cy, t);
      p.edges.push_back(edge);
    }
    shape.paths.push_back(std::move(p));
  }
  return shape;
}

}  // namespace tivolda::flash
