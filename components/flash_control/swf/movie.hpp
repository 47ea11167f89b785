// What a movie holds once read: the stage, its shapes and, for every frame,
// the display-list changes that frame makes. Lengths are in twips (1/20 of a
// pixel) as the file gives them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tivolda::swf {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Rect {
  std::int32_t x_min = 0, x_max = 0, y_min = 0, y_max = 0;
};

// x' = a*x + c*y + tx,  y' = b*x + d*y + ty
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static Matrix Then(const Matrix& first, const Matrix& second);  // second after first
};

// Colour transform: channel * mult / 256 + add, per channel, clamped.
struct Color_Transform {
  std::int32_t mult[4] = {256, 256, 256, 256};
  std::int32_t add[4] = {0, 0, 0, 0};
  Rgba Apply(Rgba c) const;
  static Color_Transform Then(const Color_Transform& first, const Color_Transform& second);
};

struct Point {
  double x = 0, y = 0;
};

// One edge of a shape: a straight line, or a quadratic curve through control.
struct Edge {
  Point from, control, to;
  bool curved = false;
};

// A run of connected edges sharing the same styles. Style numbers index the
// shape's own style tables from 1; 0 means none.
struct Path {
  std::uint32_t fill0 = 0, fill1 = 0, line = 0;
  std::vector<Edge> edges;
};

struct Fill_Style {
  // Solid fills keep their colour; gradients draw in the average of their
  // colours; bitmap fills have no bitmap to draw and are left out.
  bool drawn = true;
  Rgba color;
};

struct Line_Style {
  std::uint16_t width = 0;  // twips
  Rgba color;
};

struct Shape {
  Rect bounds;
  std::vector<Fill_Style> fills;
  std::vector<Line_Style> lines;
  std::vector<Path> paths;
};

struct Place {
  enum class Kind { Place, Move, Remove } kind = Kind::Place;
  std::uint16_t depth = 0;
  std::optional<std::uint16_t> character;
  std::optional<Matrix> matrix;
  std::optional<Color_Transform> color;
  bool mask = false;  // a clipping layer: not drawn itself
};

struct Frame {
  std::vector<Place> changes;
};

// A movie clip: a timeline of its own, placed like a shape.
struct Sprite {
  std::vector<Frame> frames;  // at least one
};

struct Movie {
  std::uint8_t version = 0;
  bool compressed = false;
  Rect stage;                 // twips
  double frame_rate = 12;     // frames per second
  std::uint16_t declared_frames = 0;
  Rgba background{255, 255, 255, 255};
  std::map<std::uint16_t, Shape> shapes;
  std::map<std::uint16_t, Sprite> sprites;
  std::vector<Frame> frames;  // at least one

  std::int32_t stage_width_px() const { return (stage.x_max - stage.x_min) / 20; }
  std::int32_t stage_height_px() const { return (stage.y_max - stage.y_min) / 20; }
};

}  // namespace tivolda::swf
