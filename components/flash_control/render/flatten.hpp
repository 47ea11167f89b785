// Edges to device-space polylines: straight edges as they are, quadratic
// curves cut into as many straight pieces as keep them within a tolerance
// of the true curve (in device pixels).
#pragma once

#include <vector>

#include "characters.hpp"

namespace tivolda::flash::raster {

constexpr double kTolerance = 0.05;      // device pixels, for curves
constexpr double kArc_Tolerance = 0.05;  // for the round caps and joins of lines
constexpr int kMaxCurvePieces = 256;

// Appends the points after `from` of one edge under `m`, ending with its end point.
// `pieces` counts the straight pieces made.
void Flatten(const Edge& edge, const Matrix& m, std::vector<Point>& out, double& pieces);

// How many straight pieces a quadratic curve p0 p1 p2 (device pixels) needs.
int Curve_Pieces(Point p0, Point p1, Point p2);

}  // namespace tivolda::flash::raster
