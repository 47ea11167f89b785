// Text_Drawing's pieces and the rectangles text draws: one fill on the
// edges' one side, as a glyph's; a frame's inner rectangle runs the other way
// round, so that the even-odd and the non-zero rule both leave it empty.
#include "text_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tivolda::flash {
namespace {

Path Rectangle_Path(const Rect& r, bool reversed = false) {
  const Point a{static_cast<double>(r.x_min), static_cast<double>(r.y_min)};
  const Point b{static_cast<double>(r.x_max), a.y};
  const Point c{b.x, static_cast<double>(r.y_max)};
  const Point d{a.x, c.y};
  const Point corners[] = {a, b, c, d};
  Path path;
  path.fill0 = 1;
  for (int i = 0; i < 4; ++i) {
    const Point from = corners[reversed ? (4 - i) % 4 : i], to = corners[reversed ? 3 - i : (i + 1) % 4];
    path.edges.push_back(Edge{from, from, to, false});
  }
  return path;
}

std::shared_ptr<Shape> Solid_Shape(const Rect& bounds) {
  auto shape = std::make_shared<Shape>();
  shape->bounds = shape->edge_bounds = bounds;
  Fill_Style fill;
  fill.color = Rgba{0, 0, 0, 255};
  shape->fills.push_back(fill);
  return shape;
}

}  // namespace

std::int32_t Twips_Of(double v) {
  constexpr double kLimit = 1 << 28;
  return static_cast<std::int32_t>(std::clamp(std::round(v), -kLimit, kLimit));
}

void Text_Drawing::Add(std::shared_ptr<const Shape> shape, const Matrix& matrix, Rgba color, bool clipped) {
  Text_Piece piece;
  piece.shape = shape.get();
  piece.owner = std::move(shape);
  piece.matrix = matrix;
  piece.color = color;
  piece.clipped = clipped;
  pieces.push_back(std::move(piece));
}

std::shared_ptr<const Shape> Rectangle_Shape(const Rect& r) {
  auto shape = Solid_Shape(r);
  if (!r.empty()) shape->paths.push_back(Rectangle_Path(r));
  return shape;
}

std::shared_ptr<const Shape> Frame_Shape(const Rect& outer, std::int32_t width) {
  auto shape = Solid_Shape(outer);
  if (outer.empty()) return shape;
  shape->paths.push_back(Rectangle_Path(outer));
  const Rect inner{outer.x_min + width, outer.x_max - width, outer.y_min + width, outer.y_max - width};
  if (!inner.empty()) shape->paths.push_back(Rectangle_Path(inner, true));
  return shape;
}

}  // namespace tivolda::flash
