// DefineShape 1-4 and DefineMorphShape 1-2.
#include <algorithm>
#include <memory>

#include "primitives.hpp"
#include "shape_reader.hpp"
#include "style_reader.hpp"
#include "tag_readers.hpp"

namespace tivolda::flash {

namespace {

std::size_t Edges_Allowed(const Reading& reading) {
  return std::min(reading.limits.max_edges_per_shape, reading.budget.left() / sizeof(Edge));
}

// The end shape's edges laid out as the start's paths: edge i of the start
// morphs into edge i of the end. Missing end edges stay as they start.
std::vector<Path> Paired_End(const std::vector<Path>& start, const std::vector<Path>& end_read) {
  std::vector<const Edge*> ends;
  for (const Path& p : end_read)
    for (const Edge& e : p.edges) ends.push_back(&e);
  std::vector<Path> end;
  std::size_t next = 0;
  for (const Path& p : start) {
    Path q = p;
    for (Edge& e : q.edges) {
      if (next < ends.size()) e = *ends[next];
      ++next;
    }
    end.push_back(std::move(q));
  }
  return end;
}

std::size_t Read_Count(Bit_Reader& r) {
  std::size_t n = r.U8();
  if (n == 0xFF) n = r.U16();
  return n;
}

}  // namespace

void Read_Define_Shape(Reading& reading, Bit_Reader& r, int version, Timeline_Site&) {
  const std::uint16_t id = r.U16();
  auto shape = std::make_shared<Shape>();
  shape->bounds = Read_Rect(r);
  shape->edge_bounds = shape->bounds;
  if (version >= 4) {
    shape->edge_bounds = Read_Rect(r);
    const std::uint8_t flags = r.U8();
    shape->nonzero_winding = (flags & 0x04) != 0;
  }
  if (r.overrun() || !Read_Styled_Shape(r, version, Edges_Allowed(reading), *shape)) return;
  reading.Define(id, shape, Cost_Of(*shape));
}

void Read_Define_Morph_Shape(Reading& reading, Bit_Reader& r, int version, Timeline_Site&) {
  const std::uint16_t id = r.U16();
  auto morph = std::make_shared<Morph_Shape>();
  morph->start_bounds = Read_Rect(r);
  morph->end_bounds = Read_Rect(r);
  if (version >= 2) {
    Read_Rect(r);  // the edges' bounds, start and end
    Read_Rect(r);
    r.U8();  // stroke scaling flags
  }
  const std::uint32_t offset = r.U32();
  const std::size_t end_at = r.position() + offset;
  const std::size_t fills = Read_Count(r);
  for (std::size_t i = 0; i < fills && !r.overrun(); ++i) {
    std::pair<Fill_Style, Fill_Style> fill;
    if (!Read_Morph_Fill_Style(r, fill)) return;
    morph->fills.push_back(std::move(fill));
  }
  const std::size_t lines = Read_Count(r);
  for (std::size_t i = 0; i < lines && !r.overrun(); ++i) {
    std::pair<Line_Style, Line_Style> line;
    if (!Read_Morph_Line_Style(r, version, line)) return;
    morph->lines.push_back(std::move(line));
  }
  if (r.overrun()) return;
  const std::size_t max_edges = Edges_Allowed(reading) / 2;
  Shape_Records_Options start;
  start.fills = morph->fills.size();
  start.lines = morph->lines.size();
  start.keep_unstyled = true;
  start.max_edges = max_edges;
  if (!Read_Shape_Records(r, start, morph->start)) return;
  // The end edges where the offset says, when it points inside the tag;
  // otherwise right after the start's.
  Bit_Reader end_reader(r.here(), r.remaining());
  if (offset != 0 && end_at < r.size()) end_reader = Bit_Reader(r.here() - r.position() + end_at, r.size() - end_at);
  Shape_Records_Options end;
  end.keep_unstyled = true;
  end.max_edges = max_edges;
  std::vector<Path> end_paths;
  Read_Shape_Records(end_reader, end, end_paths);  // a damaged end leaves the rest as it starts
  morph->end = Paired_End(morph->start, end_paths);
  // Edges without any style took part in the pairing only.
  for (std::size_t i = morph->start.size(); i-- > 0;) {
    const Path& p = morph->start[i];
    if (p.fill0 == 0 && p.fill1 == 0 && p.line == 0) {
      morph->start.erase(morph->start.begin() + static_cast<std::ptrdiff_t>(i));
      morph->end.erase(morph->end.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  std::size_t cost = sizeof(Morph_Shape) + Cost_Of(morph->start) * 2;
  for (const auto& [a, b] : morph->fills) cost += Cost_Of(a) + Cost_Of(b);
  cost += morph->lines.size() * 2 * sizeof(Line_Style);
  reading.Define(id, morph, cost);
}

std::size_t Cost_Of(const std::vector<Path>& paths) {
  return paths.size() * sizeof(Path) + Edge_Count(paths) * sizeof(Edge);
}

std::size_t Cost_Of(const Fill_Style& fill) {
  return sizeof(Fill_Style) + fill.gradient.stops.size() * sizeof(Gradient_Stop);
}

std::size_t Cost_Of(const Shape& shape) {
  std::size_t cost = sizeof(Shape) + Cost_Of(shape.paths) + shape.lines.size() * sizeof(Line_Style);
  for (const Fill_Style& f : shape.fills) cost += Cost_Of(f);
  return cost;
}

}  // namespace tivolda::flash
