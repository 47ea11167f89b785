// What scripts draw into a movie clip (moveTo, lineTo, curveTo, fills and
// line styles), kept as a shape drawn under the clip's children.
//
// Each fill runs from its beginFill to its endFill (or the next beginFill)
// and is closed back to where it started; each fill starts a new group, so
// fills and lines come out in the order they were drawn, a group's fills
// under its lines. Lengths are twips. The bounds take a line's whole
// thickness on every side, as Adobe's player reports them, and the
// control points of curves.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "characters.hpp"

namespace tivolda::flash {

class Drawing {
 public:
  // Past this many edges a drawing takes no more (a script drawing without end).
  static constexpr std::size_t kMaxEdges = 200000;

  void Clear();
  // The line for the edges to come; none: edges without a line.
  void Set_Line(std::optional<Line_Style> line);
  // The current line painted with this fill from here on (nothing without a line).
  void Set_Line_Fill(std::optional<Fill_Style> fill);
  // Ends the fill under way (if any) and starts this one at the pen; none: no fill.
  void Begin_Fill(std::optional<Fill_Style> fill);
  void End_Fill();
  void Move_To(Point p);
  void Line_To(Point p);
  void Curve_To(Point control, Point to);

  bool empty() const { return shape_.paths.empty() && (!fill_ || fill_->edges.empty()); }
  // The shape drawn so far (an open fill drawn as if closed).
  std::shared_ptr<const Shape> shape() const;

 private:
  void Add_Edge(const Edge& e);
  void Close_Fill();
  void Grow(Point p, double reach);
  Path& Line_Path();

  Shape shape_;  // lines and closed fills
  std::optional<Path> fill_;                 // the fill under way
  std::optional<Line_Style> line_;
  bool line_fresh_ = false;                  // the next lined edge starts a new path
  std::size_t line_path_ = 0;                // index of the path taking lined edges
  Point pen_{}, fill_start_{};
  std::uint32_t group_ = 0;
  std::size_t edges_ = 0;
  bool has_bounds_ = false;
  double x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;  // edges and lines
  double e0_ = 0, f0_ = 0, e1_ = 0, f1_ = 0;  // edges only
  mutable std::shared_ptr<const Shape> made_;
};

}  // namespace tivolda::flash
