// What text layout hands the drawer: shapes to paint in one solid colour
// each (Shape_Renderer::Draw_Solid), in order, with the matrix that takes
// each from its own space (a glyph's em square, or twips for rectangles)
// to the text character's own space (twips). Glyph pieces point into the
// movie's fonts or share a device glyph; rectangles (backgrounds, borders,
// underlines) are shapes the layout built. Pieces marked `clipped` are
// drawn only inside `clip` (the field's bounds); the others (background
// and border) are not clipped.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "characters.hpp"
#include "geometry.hpp"

namespace tivolda::flash {

struct Text_Piece {
  const Shape* shape = nullptr;
  std::shared_ptr<const Shape> owner;  // set when the piece keeps its shape alive
  Matrix matrix;
  Rgba color;
  bool clipped = false;
};

struct Text_Drawing {
  std::vector<Text_Piece> pieces;
  std::optional<Rect> clip;  // the text's own space, twips

  void Add(std::shared_ptr<const Shape> shape, const Matrix& matrix, Rgba color, bool clipped);
};

// A length in twips, rounded, kept far from overflowing a rectangle's sides.
std::int32_t Twips_Of(double v);

// A filled rectangle, twips; a frame `width` wide inside `outer`.
std::shared_ptr<const Shape> Rectangle_Shape(const Rect& r);
std::shared_ptr<const Shape> Frame_Shape(const Rect& outer, std::int32_t width);

}  // namespace tivolda::flash
