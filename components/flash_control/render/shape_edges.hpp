// A shape's geometry fed to the scan converter: the edges of its fill
// styles (fill1 as the edge runs, fill0 reversed, so that each style's
// region lies on the right of its edges) and the outlines of its lines,
// both in device space. Style numbers of a pass come from `Style_Map`.
#pragma once

#include <cstdint>
#include <vector>

#include "characters.hpp"
#include "scan_converter.hpp"
#include "stroker.hpp"

namespace tivolda::flash::raster {

// Which pass style (or none, -1) each of the shape's styles (1-based) is drawn as.
struct Style_Map {
  std::vector<std::int32_t> fills, lines;  // index 0 unused
  std::int32_t Fill(std::uint32_t i) const { return i < fills.size() ? fills[i] : -1; }
  std::int32_t Line(std::uint32_t i) const { return i < lines.size() ? lines[i] : -1; }
};

class Shape_Edges {
 public:
  // Adds the fill edges of the paths listed; `pieces` counts the straight pieces made.
  void Add_Fills(const Shape& shape, const std::vector<std::size_t>& paths, const Matrix& m, const Style_Map& map,
                 Scan_Converter& out, double& pieces);
  // Adds the outlines of the lines of the paths listed.
  void Add_Lines(const Shape& shape, const std::vector<std::size_t>& paths, const Matrix& m, const Style_Map& map,
                 Scan_Converter& out, double& pieces);

  // A line's width in device pixels: its twips under the matrix (only the vertical scale with
  // no_hscale, only the horizontal with no_vscale, none with both), never below one pixel.
  static double Line_Width(const Line_Style& line, const Matrix& m);
  // Hairlines (one pixel or thinner) and lines with pixel hinting are drawn with their corners
  // on whole pixels, as Adobe's player draws them crisp.
  static bool Hairline(const Line_Style& line, const Matrix& m);

 private:
  static double Scaled_Width(const Line_Style& line, const Matrix& m);
  static void Snap_To_Pixels(Polyline& line, double width);
  void Stroke_Current(const Line_Style& style, const Matrix& m, std::int32_t pass_style, Scan_Converter& out,
                      double& pieces);
  std::vector<Point> points_;
  Polyline line_;
  Point first_, last_;  // the current line's ends in shape space
};

}  // namespace tivolda::flash::raster
