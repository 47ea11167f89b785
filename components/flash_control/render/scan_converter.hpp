// Anti-aliased scan conversion by exact area coverage: line segments in
// device pixels, each belonging to a style (an index within one pass), are
// turned row by row into cells (the signed area an edge leaves in a pixel
// and the cover it carries to the pixels right of it). Sweeping a row gives
// each style's coverage under its own rule (even-odd or non-zero), handed
// to a sink as constant spans between edges and as single edge pixels, the
// styles of a pixel in index order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry.hpp"
#include "surface.hpp"

namespace tivolda::flash::raster {

enum class Fill_Rule : std::uint8_t { Even_Odd, Non_Zero };

struct Fragment {
  std::uint32_t style = 0;
  int coverage = 0;  // 1..255
};

// What a sink of the converter offers (Paint_Sink, Mask_Sink); each call covers `rows` rows from y
// alike:
//   void Span(int y, int rows, int x0, int x1, const Fragment* f, std::size_t n)  pixels [x0, x1),
//       each style of f at its constant coverage;
//   void Span_One(int y, int rows, int x0, int x1, std::uint32_t style, int coverage)  the same for
//       one style;
//   void Run(int y, int rows, int x, int n, std::uint32_t style, const std::uint8_t* coverage)  n
//       pixels from x where edges pass, covered by one style only, each by its own coverage;
//   void Pixel(int y, int rows, int x, const Fragment* f, std::size_t n)  one pixel shared by
//       several styles;
//   bool Go_On() const  false when its share of the work is spent: the rest is left out.

class Scan_Converter {
 public:
  // Begins a pass: nothing outside `clip` is converted; `rules` gives each style's rule.
  void Reset(const Pixel_Rect& clip, const std::vector<Fill_Rule>& rules);
  // A directed segment of one style (the region lies on its right in y-down device space).
  void Add(Point from, Point to, std::uint32_t style);
  // The cells the pass will make, at most: rows plus columns each segment crosses.
  double work() const { return work_; }
  bool empty() const { return lines_.empty(); }
  template <class Sink>
  void Convert(Sink& sink);

 private:
  struct Line {
    std::int32_t x0, y0, x1, y1;  // 24.8 fixed point, y0 < y1
    std::int32_t dir;             // +1 when the segment ran downwards
    std::uint32_t style;
    double dx_dy, dy_dx;
    std::int32_t x_top;  // x where the line enters the next row it crosses
  };
  struct Cell {
    std::uint64_t key;  // column, then style
    std::int32_t cover, area;
  };
  void Add_Clipped(double x0, double y0, double x1, double y1, std::uint32_t style);
  static std::int32_t X_At(const Line& l, std::int32_t y);
  void Row_Cells(Line& l, std::int32_t ya, std::int32_t yb);
  template <class Sink>
  bool Simple_Row(int y, int rows, Sink& sink);
  void Emit(std::int32_t column, std::uint32_t style, std::int32_t cover, std::int32_t area) {
    if (column >= clip_.x1 || cover == 0) return;
    const auto x = static_cast<std::uint32_t>(column > clip_.x0 ? column : clip_.x0);
    cells_.push_back({(std::uint64_t{x} << 32) | style, cover, area});
  }
  template <class Sink>
  void Sweep(int y, int rows, Sink& sink);
  template <class Sink>
  void Sweep_Single(int y, int rows, Sink& sink);
  void Sort_Cells();

  Pixel_Rect clip_;
  std::vector<Fill_Rule> rules_;
  std::vector<Line> lines_;
  std::vector<Line> active_;
  std::vector<Cell> cells_;
  std::vector<std::int64_t> acc_;  // each style's cover summed from the left
  std::vector<std::uint32_t> inside_, next_inside_;
  std::vector<Fragment> fragments_;
  std::vector<std::uint8_t> run_;
  double work_ = 0;
  double right_ = 0;  // the rightmost x of any segment: fills end there
  int end_ = 0;
};

}  // namespace tivolda::flash::raster
