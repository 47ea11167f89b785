// Glyph outlines into shapes; cubic segments approximated by quadratics to
// within a twentieth of an em unit.
#include "glyph_outline.hpp"

#include <algorithm>
#include <cmath>

namespace tivolda::flash {
namespace {

constexpr double kCubicTolerance = 0.05;
constexpr int kMaxCubicPieces = 16;

Point Lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

Glyph_Outline_Builder::Glyph_Outline_Builder(double scale, bool y_up) : scale_(scale), y_up_(y_up) {
  Fill_Style fill;
  fill.color = Rgba{0, 0, 0, 255};
  shape_.fills.push_back(fill);
  shape_.nonzero_winding = true;
}

Point Glyph_Outline_Builder::Map(Point p) const { return {p.x * scale_, (y_up_ ? -p.y : p.y) * scale_}; }

void Glyph_Outline_Builder::Include(Point p) {
  if (!any_) {
    x_min_ = x_max_ = p.x, y_min_ = y_max_ = p.y, any_ = true;
    return;
  }
  x_min_ = std::min(x_min_, p.x), x_max_ = std::max(x_max_, p.x);
  y_min_ = std::min(y_min_, p.y), y_max_ = std::max(y_max_, p.y);
}

void Glyph_Outline_Builder::Move_To(Point p) {
  Close();
  start_ = pen_ = Map(p);
  open_ = true;
  path_ = Path{};
  path_.fill0 = 1;
  Include(pen_);
}

void Glyph_Outline_Builder::Line_To(Point p) {
  if (!open_) Move_To(p);
  const Point to = Map(p);
  path_.edges.push_back(Edge{pen_, pen_, to, false});
  Include(to);
  pen_ = to;
}

void Glyph_Outline_Builder::Quad_To(Point control, Point p) {
  if (!open_) Move_To(control);
  const Point c = Map(control), to = Map(p);
  path_.edges.push_back(Edge{pen_, c, to, true});
  Include(c);
  Include(to);
  pen_ = to;
}

void Glyph_Outline_Builder::Cubic_To(Point c1, Point c2, Point p) {
  if (!open_) Move_To(c1);
  const Point p0 = pen_, p1 = Map(c1), p2 = Map(c2), p3 = Map(p);
  // The error of one quadratic for a cubic grows with the cubic's third
  // difference; pieces shrink it by the cube of their number.
  const double dx = p3.x - 3 * p2.x + 3 * p1.x - p0.x, dy = p3.y - 3 * p2.y + 3 * p1.y - p0.y;
  const double error = std::sqrt(3.0) / 36 * std::hypot(dx, dy);
  const int pieces = std::clamp(static_cast<int>(std::ceil(std::cbrt(error / kCubicTolerance))), 1, kMaxCubicPieces);
  const auto position = [&](double t) {
    const Point a = Lerp(p0, p1, t), b = Lerp(p1, p2, t), c = Lerp(p2, p3, t);
    return Lerp(Lerp(a, b, t), Lerp(b, c, t), t);
  };
  const auto velocity = [&](double t) {  // the derivative, divided by 3
    const Point a = Lerp(p0, p1, t), b = Lerp(p1, p2, t), c = Lerp(p2, p3, t);
    const Point d = Lerp(a, b, t), e = Lerp(b, c, t);
    return Point{e.x - d.x, e.y - d.y};
  };
  const double h = 1.0 / pieces;
  for (int i = 0; i < pieces; ++i) {
    // The piece's own cubic (q0 q1 q2 q3), then the quadratic closest to it.
    const double t0 = i * h, t1 = (i + 1) * h;
    const Point q0 = position(t0), q3 = position(t1), v0 = velocity(t0), v1 = velocity(t1);
    const Point q1{q0.x + v0.x * h, q0.y + v0.y * h}, q2{q3.x - v1.x * h, q3.y - v1.y * h};
    const Point control{(3 * (q1.x + q2.x) - q0.x - q3.x) / 4, (3 * (q1.y + q2.y) - q0.y - q3.y) / 4};
    path_.edges.push_back(Edge{pen_, control, q3, true});
    Include(control);
    Include(q3);
    pen_ = q3;
  }
}

void Glyph_Outline_Builder::Close() {
  if (!open_) return;
  if (pen_.x != start_.x || pen_.y != start_.y) path_.edges.push_back(Edge{pen_, pen_, start_, false});
  if (!path_.edges.empty()) shape_.paths.push_back(std::move(path_));
  path_ = Path{};
  open_ = false;
}

std::shared_ptr<const Shape> Glyph_Outline_Builder::Finish() {
  Close();
  if (any_ && !shape_.paths.empty()) {
    shape_.bounds = {static_cast<std::int32_t>(std::floor(x_min_)), static_cast<std::int32_t>(std::ceil(x_max_)),
                     static_cast<std::int32_t>(std::floor(y_min_)), static_cast<std::int32_t>(std::ceil(y_max_))};
    shape_.edge_bounds = shape_.bounds;
  }
  return std::make_shared<const Shape>(std::move(shape_));
}

}  // namespace tivolda::flash
