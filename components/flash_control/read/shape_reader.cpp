// Shape records: style changes (move, fill 0, fill 1, line, new styles) and
// straight or curved edges, each relative to the pen. Style numbers become
// indices into the shape's whole style tables (from 1); a group of new
// styles starts a new group of paths.
#include "shape_reader.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "style_reader.hpp"

namespace tivolda::flash {

namespace {

std::uint32_t Resolve(std::uint32_t index, std::size_t base, std::size_t size) {
  if (index == 0 || base + index > size) return 0;
  return static_cast<std::uint32_t>(base + index);
}

// Style arrays: a count (0xFF: a 16-bit count follows where allowed), then the styles.
std::size_t Read_Count(Bit_Reader& r, bool extended) {
  std::size_t n = r.U8();
  if (n == 0xFF && extended) n = r.U16();
  return n;
}

bool Read_Style_Arrays(Bit_Reader& r, int version, Shape& shape) {
  const std::size_t fills = Read_Count(r, version >= 2);
  if (fills * 2 > r.remaining()) return false;  // every fill style takes at least two bytes
  for (std::size_t i = 0; i < fills; ++i) {
    Fill_Style style;
    if (!Read_Fill_Style(r, version, style) || r.overrun()) return false;
    shape.fills.push_back(std::move(style));
  }
  const std::size_t lines = Read_Count(r, true);
  if (lines * 4 > r.remaining()) return false;
  for (std::size_t i = 0; i < lines; ++i) {
    Line_Style style;
    if (!Read_Line_Style(r, version, style) || r.overrun()) return false;
    shape.lines.push_back(std::move(style));
  }
  return !r.overrun();
}

}  // namespace

bool Read_Shape_Records(Bit_Reader& r, Shape_Records_Options options, std::vector<Path>& paths) {
  r.Align();
  unsigned fill_bits = r.Bits(4), line_bits = r.Bits(4);
  std::size_t fill_base = 0, line_base = 0;
  std::size_t fill_count = options.fills, line_count = options.lines;
  std::int64_t x = 0, y = 0;
  std::uint32_t group = 0;
  Path path;
  std::size_t edges = 0;
  const auto flush = [&] {
    if (!path.edges.empty()) paths.push_back(path);
    path.edges.clear();
  };
  for (;;) {
    if (r.overrun()) return false;
    if (!r.Flag()) {
      const std::uint32_t flags = r.Bits(5);
      if (flags == 0) break;  // end of shape
      const bool new_styles = (flags & 16) != 0, set_line = (flags & 8) != 0, set_fill1 = (flags & 4) != 0,
                 set_fill0 = (flags & 2) != 0, move = (flags & 1) != 0;
      flush();
      if (move) {
        const unsigned n = r.Bits(5);
        x = r.Signed_Bits(n);
        y = r.Signed_Bits(n);
      }
      const std::uint32_t fill0 = set_fill0 ? r.Bits(fill_bits) : 0;
      const std::uint32_t fill1 = set_fill1 ? r.Bits(fill_bits) : 0;
      const std::uint32_t line = set_line ? r.Bits(line_bits) : 0;
      if (new_styles) {
        if (!options.new_styles) return false;
        fill_base = fill_count;
        line_base = line_count;
        if (!options.new_styles(r, fill_count, line_count)) return false;
        r.Align();
        fill_bits = r.Bits(4);
        line_bits = r.Bits(4);
        ++group;
        path.group = group;
        // The styles of the group before mean nothing in the new one.
        path.fill0 = path.fill1 = path.line = 0;
      }
      if (set_fill0) path.fill0 = Resolve(fill0, fill_base, fill_count);
      if (set_fill1) path.fill1 = Resolve(fill1, fill_base, fill_count);
      if (set_line) path.line = Resolve(line, line_base, line_count);
      continue;
    }
    Edge edge;
    edge.from = {static_cast<double>(x), static_cast<double>(y)};
    const bool straight = r.Flag();
    const unsigned n = r.Bits(4) + 2;
    if (straight) {
      std::int64_t dx = 0, dy = 0;
      if (r.Flag()) {
        dx = r.Signed_Bits(n);
        dy = r.Signed_Bits(n);
      } else if (r.Flag()) {
        dy = r.Signed_Bits(n);
      } else {
        dx = r.Signed_Bits(n);
      }
      x += dx;
      y += dy;
    } else {
      const std::int64_t cx = x + r.Signed_Bits(n);
      const std::int64_t cy = y + r.Signed_Bits(n);
      x = cx + r.Signed_Bits(n);
      y = cy + r.Signed_Bits(n);
      edge.curved = true;
      edge.control = {static_cast<double>(cx), static_cast<double>(cy)};
    }
    edge.to = {static_cast<double>(x), static_cast<double>(y)};
    if (!edge.curved) edge.control = {(edge.from.x + edge.to.x) / 2, (edge.from.y + edge.to.y) / 2};
    if (++edges > options.max_edges) return false;
    if (options.keep_unstyled || path.fill0 != 0 || path.fill1 != 0 || path.line != 0) path.edges.push_back(edge);
  }
  flush();
  return !r.overrun();
}

bool Read_Styled_Shape(Bit_Reader& r, int version, std::size_t max_edges, Shape& shape) {
  if (!Read_Style_Arrays(r, version, shape)) return false;
  Shape_Records_Options options;
  options.fills = shape.fills.size();
  options.lines = shape.lines.size();
  options.max_edges = max_edges;
  options.new_styles = [version, &shape](Bit_Reader& in, std::size_t& fills, std::size_t& lines) {
    if (!Read_Style_Arrays(in, version, shape)) return false;
    fills = shape.fills.size();
    lines = shape.lines.size();
    return true;
  };
  return Read_Shape_Records(r, std::move(options), shape.paths);
}

bool Read_Glyph_Shape(Bit_Reader& r, std::size_t max_edges, Shape& shape) {
  shape.fills.assign(1, Fill_Style{});
  Shape_Records_Options options;
  options.fills = 1;
  options.max_edges = max_edges;
  if (!Read_Shape_Records(r, std::move(options), shape.paths)) return false;
  shape.bounds = shape.edge_bounds = Bounds_Of(shape.paths);
  return true;
}

Rect Bounds_Of(const std::vector<Path>& paths) {
  double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (const Path& p : paths) {
    for (const Edge& e : p.edges) {
      for (const Point& q : {e.from, e.control, e.to}) {
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
      }
    }
  }
  if (x0 > x1) return {};
  const auto clamp = [](double v) { return static_cast<std::int32_t>(std::clamp(v, -2e9, 2e9)); };
  return {clamp(std::floor(x0)), clamp(std::ceil(x1)), clamp(std::floor(y0)), clamp(std::ceil(y1))};
}

std::size_t Edge_Count(const std::vector<Path>& paths) {
  std::size_t n = 0;
  for (const Path& p : paths) n += p.edges.size();
  return n;
}

}  // namespace tivolda::flash
