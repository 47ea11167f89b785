// Fills polygons given as loose line segments (non-zero winding), with
// anti-aliased edges, into a canvas inside a clip rectangle.
#pragma once

#include <cstddef>
#include <vector>

#include "canvas.hpp"
#include "movie.hpp"

namespace tivolda::swf {

struct Segment {
  Point from, to;
};

struct Clip {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 excluded
};

class Rasterizer {
 public:
  // Work above this many segment-rows is not drawn: a crafted shape cannot
  // stall the caller.
  static constexpr double kMaxWork = 4e7;

  void Fill(Canvas& canvas, const Clip& clip, const std::vector<Segment>& segments, Rgba color);

  // Appends the outline of a stroke along a polyline piece, width in pixels.
  static void Add_Stroke(std::vector<Segment>& out, Point a, Point b, double width);

 private:
  struct Active {
    double x0, y0, x1, y1;
    int winding;
  };
  struct Crossing {
    double x;
    int winding;
  };
  std::vector<Active> edges_;
  std::vector<Crossing> crossings_;
  std::vector<float> coverage_;
};

}  // namespace tivolda::swf
