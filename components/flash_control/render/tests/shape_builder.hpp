// Shapes for the renderer's tests, given in pixels (written in twips, 20 a
// pixel): polygons, curves and rectangles with their fill and line styles,
// style groups, and reading back pixels as straight colours.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "shape_renderer.hpp"

namespace tivolda::flash::testing {

constexpr double kTwips = 20;
inline const Matrix kPixels{1 / kTwips, 0, 0, 1 / kTwips, 0, 0};  // twips to device pixels at 1:1

class Shape_Builder {
 public:
  std::uint32_t Fill(Rgba c) {
    Fill_Style f;
    f.color = c;
    return Fill(f);
  }
  std::uint32_t Fill(const Fill_Style& f) {
    shape_.fills.push_back(f);
    return static_cast<std::uint32_t>(shape_.fills.size());
  }
  std::uint32_t Line(const Line_Style& l) {
    shape_.lines.push_back(l);
    return static_cast<std::uint32_t>(shape_.lines.size());
  }
  std::uint32_t Line(double width_px, Rgba c) {
    Line_Style l;
    l.width = static_cast<std::uint16_t>(std::lround(width_px * kTwips));
    l.color = c;
    return Line(l);
  }
  Shape_Builder& New_Group() {
    ++group_;
    return *this;
  }
  Shape_Builder& Nonzero() {
    shape_.nonzero_winding = true;
    return *this;
  }
  // A closed run of straight edges through the points (pixels).
  Shape_Builder& Polygon(std::initializer_list<Point> px, std::uint32_t fill1, std::uint32_t fill0 = 0,
                         std::uint32_t line = 0) {
    return Open(px, fill1, fill0, line, true);
  }
  // A run of straight edges, closed or not.
  Shape_Builder& Open(std::vector<Point> px, std::uint32_t fill1, std::uint32_t fill0, std::uint32_t line,
                      bool close) {
    Path p = Begin(fill1, fill0, line);
    if (close && !px.empty()) px.push_back(px.front());
    for (std::size_t i = 1; i < px.size(); ++i) p.edges.push_back({Tw(px[i - 1]), {}, Tw(px[i]), false});
    return End(p);
  }
  // Clockwise on screen, so its inside lies right of its edges: fill1.
  Shape_Builder& Rect(double x0, double y0, double x1, double y1, std::uint32_t fill1, std::uint32_t line = 0) {
    return Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, fill1, 0, line);
  }
  // Edges given one by one: straight (control empty) or curved.
  struct Piece {
    Point to;
    bool curved = false;
    Point control{};
  };
  Shape_Builder& Edges(Point start, std::initializer_list<Piece> pieces, std::uint32_t fill1, std::uint32_t fill0,
                       std::uint32_t line) {
    Path p = Begin(fill1, fill0, line);
    Point at = start;
    for (const Piece& piece : pieces) {
      p.edges.push_back({Tw(at), Tw(piece.control), Tw(piece.to), piece.curved});
      at = piece.to;
    }
    return End(p);
  }
  const Shape& shape() {
    Bound();
    return shape_;
  }

 private:
  static Point Tw(Point p) { return {p.x * kTwips, p.y * kTwips}; }
  Path Begin(std::uint32_t fill1, std::uint32_t fill0, std::uint32_t line) const {
    Path p;
    p.fill0 = fill0;
    p.fill1 = fill1;
    p.line = line;
    p.group = group_;
    return p;
  }
  Shape_Builder& End(Path& p) {
    shape_.paths.push_back(std::move(p));
    return *this;
  }
  void Bound() {
    bool any = false;
    flash::Rect r;
    for (const Path& p : shape_.paths)
      for (const Edge& e : p.edges)
        for (int k = 0; k < (e.curved ? 3 : 2); ++k) {
          const Point q = k == 0 ? e.from : k == 1 ? e.to : e.control;
          const auto x = static_cast<std::int32_t>(std::floor(q.x)), y = static_cast<std::int32_t>(std::floor(q.y));
          if (!any) r = {x, x + 1, y, y + 1};
          r = {std::min(r.x_min, x), std::max(r.x_max, x + 1), std::min(r.y_min, y), std::max(r.y_max, y + 1)};
          any = true;
        }
    shape_.edge_bounds = r;
    std::int32_t pad = 0;
    for (const Line_Style& l : shape_.lines) pad = std::max<std::int32_t>(pad, l.width / 2 + 20);
    shape_.bounds = {r.x_min - pad, r.x_max + pad, r.y_min - pad, r.y_max + pad};
  }

  Shape shape_;
  std::uint32_t group_ = 0;
};

// A straight colour read back from a premultiplied pixel.
inline Rgba Straight(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  const auto ch = [a](std::uint32_t v) {
    return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (v * 255 + a / 2) / a));
  };
  return {ch((p >> 16) & 0xFF), ch((p >> 8) & 0xFF), ch(p & 0xFF), static_cast<std::uint8_t>(a)};
}

inline Draw_Target Whole(Surface& s) { return {&s, s.area(), nullptr}; }

}  // namespace tivolda::flash::testing
