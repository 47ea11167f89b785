// Builds a device glyph's outline shape from a font's contours: straight,
// quadratic and cubic segments (cubics split into quadratics), in the font's
// units, scaled to the 1024 em square with y pointing down. Each contour is
// one path filled with style 1 under the non-zero rule, as TrueType
// outlines are meant to be filled.
#pragma once

#include <memory>

#include "characters.hpp"

namespace tivolda::flash {

class Glyph_Outline_Builder {
 public:
  // scale: font units to the 1024 em; y_up: the font's y axis points up.
  Glyph_Outline_Builder(double scale, bool y_up);
  void Move_To(Point p);
  void Line_To(Point p);
  void Quad_To(Point control, Point p);
  void Cubic_To(Point c1, Point c2, Point p);
  // Closes the last contour and gives the shape (empty for a blank glyph).
  std::shared_ptr<const Shape> Finish();

 private:
  Point Map(Point p) const;
  void Close();
  void Include(Point p);

  double scale_;
  bool y_up_;
  Shape shape_;
  Path path_;
  Point start_, pen_;
  bool open_ = false, any_ = false;
  double x_min_ = 0, x_max_ = 0, y_min_ = 0, y_max_ = 0;
};

}  // namespace tivolda::flash
