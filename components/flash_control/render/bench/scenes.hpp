// The benchmark's scenes: shapes scattered over a stage (rectangles,
// circles of curves, stars), in solid colours, translucent or with radial
// gradients; and each shape's outline as straight pieces for a
// reference filler.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "shape_renderer.hpp"

namespace tivolda::flash::bench {

struct Scene_Shape {
  Shape shape;
  std::vector<std::vector<Point>> outline;  // device pixels, closed polygons
  Rgba color;
};

enum class Paint_Kind { Solid, Translucent, Gradient, Bitmap };

// The bitmap of the bitmap fills: 256 x 256 opaque pixels, character 1.
inline const Bitmap& Scene_Bitmap() {
  static const Bitmap bitmap = [] {
    Bitmap b;
    b.width = b.height = 256;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        b.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(x << 16) | static_cast<std::uint32_t>(y << 8) |
                           static_cast<std::uint32_t>((x ^ y) & 0xFF));
    return b;
  }();
  return bitmap;
}

class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed) {}
  double Next() {  // 0..1
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / 16777216.0;
  }

 private:
  std::uint32_t state_;
};

inline Scene_Shape Make_Shape(const std::vector<Point>& px, bool curved, Rgba color, Paint_Kind kind, Point centre,
                              double radius) {
  constexpr double kTwips = 20;
  Scene_Shape s;
  s.color = color;
  Fill_Style f;
  f.color = color;
  if (kind == Paint_Kind::Translucent) f.color.a = 128;
  if (kind == Paint_Kind::Bitmap) {
    // Smoothed, repeating, a little larger than its pixels and turned slightly.
    f.kind = Fill_Style::Kind::Bitmap;
    f.bitmap = 1;
    f.matrix = {1.3, 0.2, -0.2, 1.3, centre.x * kTwips, centre.y * kTwips};
  }
  if (kind == Paint_Kind::Gradient) {
    f.kind = Fill_Style::Kind::Radial;
    const double k = radius * kTwips / 16384;
    f.matrix = {k, 0, 0, k, centre.x * kTwips, centre.y * kTwips};
    f.gradient.stops = {{0, {255, 255, 255, 255}}, {255, color}};
  }
  s.shape.fills.push_back(f);
  Path p;
  p.fill1 = 1;
  const std::size_t n = px.size();
  std::vector<Point> out;
  for (std::size_t i = 0; i < n; ++i) {
    const Point a = px[i], b = px[(i + 1) % n];
    Edge e;
    e.from = {a.x * kTwips, a.y * kTwips};
    e.to = {b.x * kTwips, b.y * kTwips};
    if (curved) {
      // Bulging outwards from the centre: a circle of curves when the points lie on one.
      const Point m{(a.x + b.x) / 2 - centre.x, (a.y + b.y) / 2 - centre.y};
      const double len = std::hypot(m.x, m.y);
      const double k = len > 0 ? radius / len / std::cos(3.14159265358979 / static_cast<double>(n)) : 1;
      e.curved = true;
      e.control = {(centre.x + m.x * k) * kTwips, (centre.y + m.y * k) * kTwips};
      // The reference filler gets the curve as 8 straight pieces.
      for (int j = 1; j <= 8; ++j) {
        const double t = j / 8.0, u = 1 - t;
        out.push_back({u * u * a.x + 2 * u * t * e.control.x / kTwips + t * t * b.x,
                       u * u * a.y + 2 * u * t * e.control.y / kTwips + t * t * b.y});
      }
    } else {
      out.push_back(b);
    }
    p.edges.push_back(e);
  }
  s.shape.paths.push_back(p);
  s.outline.push_back(out);
  s.shape.bounds = {static_cast<std::int32_t>((centre.x - radius * 1.2) * kTwips),
                    static_cast<std::int32_t>((centre.x + radius * 1.2) * kTwips),
                    static_cast<std::int32_t>((centre.y - radius * 1.2) * kTwips),
                    static_cast<std::int32_t>((centre.y + radius * 1.2) * kTwips)};
  s.shape.edge_bounds = s.shape.bounds;
  return s;
}

// `count` shapes over a stage of w x h, sizes up to a quarter of its height.
inline std::vector<Scene_Shape> Scatter(int count, int w, int h, Paint_Kind kind, std::uint32_t seed) {
  Random r(seed);
  std::vector<Scene_Shape> shapes;
  for (int i = 0; i < count; ++i) {
    const Point c{r.Next() * w, r.Next() * h};
    const double radius = (0.05 + r.Next() * 0.2) * h;
    const Rgba color{static_cast<std::uint8_t>(r.Next() * 255), static_cast<std::uint8_t>(r.Next() * 255),
                     static_cast<std::uint8_t>(r.Next() * 255), 255};
    std::vector<Point> px;
    const int type = i % 3;
    if (type == 0) {
      const double a = radius, b = radius * (0.5 + r.Next() * 0.5);
      px = {{c.x - a, c.y - b}, {c.x + a, c.y - b}, {c.x + a, c.y + b}, {c.x - a, c.y + b}};
    } else {
      const int n = type == 1 ? 8 : 10;
      for (int k = 0; k < n; ++k) {
        const double ang = 2 * 3.14159265358979 * k / n;
        const double rr = type == 2 && k % 2 ? radius * 0.45 : radius;
        px.push_back({c.x + rr * std::cos(ang), c.y + rr * std::sin(ang)});
      }
    }
    shapes.push_back(Make_Shape(px, type == 1, color, kind, c, radius));
  }
  return shapes;
}

// One rectangle over the whole stage.
inline Scene_Shape Cover(int w, int h, Paint_Kind kind) {
  return Make_Shape({{0, 0}, {1.0 * w, 0}, {1.0 * w, 1.0 * h}, {0, 1.0 * h}}, false, {40, 90, 200, 255}, kind,
                    {w / 2.0, h / 2.0}, h / 2.0);
}

}  // namespace tivolda::flash::bench
