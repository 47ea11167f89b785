// Shape records (SHAPE and SHAPEWITHSTYLE) into paths: the edges between
// style changes, with absolute coordinates in twips. Used by DefineShape
// 1-4, the glyphs of fonts and both shapes of a morph.
#pragma once

#include <cstddef>
#include <functional>

#include "bit_reader.hpp"
#include "characters.hpp"

namespace tivolda::flash {

struct Shape_Records_Options {
  // The shape's style tables so far, and what reads new ones mid-way
  // (DefineShape2 and later); without it a record's new styles end the shape.
  std::size_t fills = 0, lines = 0;
  std::function<bool(Bit_Reader&, std::size_t& fills, std::size_t& lines)> new_styles;
  // Keep the edges that have no style (a morph pairs its edges by order).
  bool keep_unstyled = false;
  std::size_t max_edges = 1u << 18;
};

// Reads records up to the end-of-shape record; false when the records are
// cut short, lie, or hold more edges than allowed.
bool Read_Shape_Records(Bit_Reader& r, Shape_Records_Options options, std::vector<Path>& paths);

// A SHAPEWITHSTYLE of DefineShape `version`: style tables, then records.
bool Read_Styled_Shape(Bit_Reader& r, int version, std::size_t max_edges, Shape& shape);

// A SHAPE without styles (a glyph): its edges filled with style 1.
bool Read_Glyph_Shape(Bit_Reader& r, std::size_t max_edges, Shape& shape);

// The rectangle around every edge's points (controls included).
Rect Bounds_Of(const std::vector<Path>& paths);

std::size_t Edge_Count(const std::vector<Path>& paths);

}  // namespace tivolda::flash
