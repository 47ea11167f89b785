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
  // The work one fill may take, counted in segment rows and pixels; what
  // needs more is not drawn, so a crafted shape cannot stall the caller.
  static constexpr double kMaxWork = 4e7;

  // The work all fills until the next Set_Budget may take together.
  void Set_Budget(double work) { budget_ = work; }
  double budget() const { return budget_; }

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
  double budget_ = 1e18;
};

}  // namespace tivolda::swf
