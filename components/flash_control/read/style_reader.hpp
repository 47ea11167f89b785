// Fill and line styles (plain and morphing), gradients, and the filter list
// and blend mode of PlaceObject3 and DefineButton2.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "bit_reader.hpp"
#include "styles.hpp"

namespace tivolda::flash {

// FILLSTYLE of DefineShape `version` (1-4); false for an unknown fill type.
bool Read_Fill_Style(Bit_Reader& r, int version, Fill_Style& out);
// MORPHFILLSTYLE: the start and end of one fill.
bool Read_Morph_Fill_Style(Bit_Reader& r, std::pair<Fill_Style, Fill_Style>& out);
// LINESTYLE (versions 1-3) or LINESTYLE2 (version 4).
bool Read_Line_Style(Bit_Reader& r, int version, Line_Style& out);
// MORPHLINESTYLE (DefineMorphShape) or MORPHLINESTYLE2 (DefineMorphShape2).
bool Read_Morph_Line_Style(Bit_Reader& r, int morph_version, std::pair<Line_Style, Line_Style>& out);

// FILTERLIST; an unknown filter ends the list there.
std::vector<Filter> Read_Filters(Bit_Reader& r);
// The file's blend mode number; unknown numbers draw as normal.
Blend_Mode Blend_Mode_Of(std::uint8_t value);

}  // namespace tivolda::flash
