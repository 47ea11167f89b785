// Text_Drawing's pieces and the rectangles text draws: one fill, even-odd,
// so that a frame is its outer rectangle less its inner one.
#include "text_drawing.hpp"

#include <algorithm>
#include <utility>

namespace tivolda::flash {
namespace {

Path Rectangle_Path(const Rect& r) {
  const Point a{static_cast<double>(r.x_min), static_cast<double>(r.y_min)};
  const Point b{static_cast<double>(r.x_max), a.y};
  const Point c{b.x, static_cast<double>(r.y_max)};
  const Point d{a.x, c.y};
  Path path;
  path.fill0 = 1;
  for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, d}, std::pair{d, a}})
    path.edges.push_back(Edge{from, from, to, false});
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
  if (!inner.empty()) shape->paths.push_back(Rectangle_Path(inner));
  return shape;
}

}  // namespace tivolda::flash
