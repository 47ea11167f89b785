// Where instances are: their bounds and whether a point hits them, in an
// instance's own coordinates (twips). Used for button hit areas, and by
// scripts (hitTest, _width) and the hosts (what a change covers).
#pragma once

#include <optional>

#include "instance.hpp"
#include "movie.hpp"

namespace tivolda::flash {

// The rectangle around what the instance draws, in its own space; none when it draws nothing.
std::optional<Rect> Local_Bounds(const Instance& instance);
// The rectangle around `r` under `m`.
Rect Transformed(const Rect& r, const Matrix& m);
// Whether the shape's fills or lines cover the point: each fill by its own
// rule (even-odd, or non-zero for DefineShape4's flag), lines by their width.
bool Shape_Contains(const Shape& shape, Point p);
// Whether the instance draws at the point (a clip: any child; a button:
// its hit area; a text: its bounds).
bool Instance_Contains(const Instance& instance, Point local, const Movie& movie);
// Whether a character placed by a button record covers the point.
bool Character_Contains(const Movie& movie, std::uint16_t id, Point local, int nesting = 0);

}  // namespace tivolda::flash
