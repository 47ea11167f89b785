// How shapes are painted and composited: fill and line styles, gradients,
// the blend modes of SWF 8 and the filters of PlaceObject3.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "geometry.hpp"

namespace tivolda::flash {

enum class Spread : std::uint8_t { Pad = 0, Reflect = 1, Repeat = 2 };
enum class Interpolation : std::uint8_t { Rgb = 0, Linear_Rgb = 1 };

struct Gradient_Stop {
  std::uint8_t ratio = 0;  // 0..255 along the gradient
  Rgba color;
};

struct Gradient {
  std::vector<Gradient_Stop> stops;  // 1..15, ratios ascending as the file gives them
  Spread spread = Spread::Pad;
  Interpolation interpolation = Interpolation::Rgb;
  double focal = 0;  // focal gradients: -1..1 along the x axis of the gradient square
};

struct Fill_Style {
  enum class Kind : std::uint8_t { Solid, Linear, Radial, Focal, Bitmap } kind = Kind::Solid;
  Rgba color;  // Solid
  // Gradients: from the gradient square (-16384..16384 twips on both axes)
  // to shape space. Bitmaps: from the bitmap's pixels, 20 units a pixel, to
  // shape space: a scale of 1 shows the bitmap at its own size. (The file's
  // bitmap matrices take a pixel as one unit, a scale of 20 showing it at
  // its size; the reader divides their scale and rotation by 20.)
  Matrix matrix;
  Gradient gradient;
  std::uint16_t bitmap = 0;  // character id; 0xFFFF or a missing id: nothing drawn
  bool repeat = true;        // bitmap fills: repeating (0x40, 0x42) or clipped (0x41, 0x43)
  bool smooth = true;        // bitmap fills: smoothed (0x40, 0x41) or not (0x42, 0x43)
};

enum class Cap : std::uint8_t { Round = 0, None = 1, Square = 2 };
enum class Join : std::uint8_t { Round = 0, Bevel = 1, Miter = 2 };

struct Line_Style {
  std::uint16_t width = 0;  // twips; drawn never thinner than one pixel
  Rgba color;
  Cap start_cap = Cap::Round, end_cap = Cap::Round;
  Join join = Join::Round;
  double miter_limit = 3;  // LINESTYLE2's 8.8 factor
  bool no_hscale = false, no_vscale = false, pixel_hinting = false, no_close = false;
  std::optional<Fill_Style> fill;  // LINESTYLE2 with HasFillFlag: the line painted with this fill
};

enum class Blend_Mode : std::uint8_t {
  Normal = 0,  // the file's 0 and 1
  Layer = 2, Multiply, Screen, Lighten, Darken, Difference, Add, Subtract, Invert, Alpha, Erase, Overlay, Hardlight
};

struct Filter {
  enum class Kind : std::uint8_t {
    Drop_Shadow = 0, Blur = 1, Glow = 2, Bevel = 3, Gradient_Glow = 4, Convolution = 5, Color_Matrix = 6,
    Gradient_Bevel = 7
  } kind = Kind::Blur;
  Rgba color, highlight;                      // drop shadow, glow: color; bevel: color = shadow, highlight
  double blur_x = 0, blur_y = 0;              // pixels
  double angle = 0, distance = 0;             // radians, pixels
  double strength = 1;                        // 8.8
  bool inner = false, knockout = false, composite_source = true, on_top = false;
  int passes = 1;
  std::vector<Gradient_Stop> stops;           // gradient glow and bevel
  // Convolution
  int matrix_x = 0, matrix_y = 0;
  float divisor = 1, bias = 0;
  std::vector<float> matrix;                  // matrix_x * matrix_y, row by row
  Rgba default_color;
  bool clamp = true, preserve_alpha = false;
  // Colour matrix: 4 rows of 5 (r g b a offset), offsets in 0..255
  std::array<float, 20> color_matrix{};
};

}  // namespace tivolda::flash
