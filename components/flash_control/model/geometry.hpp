// The geometry every stage of the engine shares: colours, rectangles and
// points in twips (1/20 pixel) as the file gives them, affine matrices and
// colour transforms.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tivolda::flash {

// A straight (not premultiplied) colour.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Rgba& o) const { return !(*this == o); }
};

// Premultiplied 0xAARRGGBB, the pixel format of every surface.
inline std::uint32_t Premultiplied(Rgba c) {
  const auto mul = [a = c.a](std::uint8_t v) { return static_cast<std::uint32_t>((v * a + 127) / 255); };
  return (std::uint32_t{c.a} << 24) | (mul(c.r) << 16) | (mul(c.g) << 8) | mul(c.b);
}

struct Rect {
  std::int32_t x_min = 0, x_max = 0, y_min = 0, y_max = 0;
  bool empty() const { return x_max <= x_min || y_max <= y_min; }
  bool operator==(const Rect& o) const {
    return x_min == o.x_min && x_max == o.x_max && y_min == o.y_min && y_max == o.y_max;
  }
};

struct Point {
  double x = 0, y = 0;
};

// x' = a*x + c*y + tx,  y' = b*x + d*y + ty
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Point Apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // `second` after `first`: Then(first, second).Apply(p) == second.Apply(first.Apply(p)).
  static Matrix Then(const Matrix& first, const Matrix& second) {
    return {second.a * first.a + second.c * first.b,  second.b * first.a + second.d * first.b,
            second.a * first.c + second.c * first.d,  second.b * first.c + second.d * first.d,
            second.a * first.tx + second.c * first.ty + second.tx,
            second.b * first.tx + second.d * first.ty + second.ty};
  }
  double determinant() const { return a * d - b * c; }
  // The inverse; a matrix that cannot be inverted gives one that maps everything to its translation's origin.
  Matrix Inverted() const {
    const double det = determinant();
    if (det == 0 || !std::isfinite(det)) return {0, 0, 0, 0, -tx, -ty};
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  bool operator==(const Matrix& o) const {
    return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
  }
};

// Colour transform: channel' = clamp(channel * mult / 256 + add), per channel,
// red, green, blue, alpha, applied to straight colours.
struct Color_Transform {
  std::int32_t mult[4] = {256, 256, 256, 256};
  std::int32_t add[4] = {0, 0, 0, 0};

  bool identity() const {
    for (int i = 0; i < 4; ++i)
      if (mult[i] != 256 || add[i] != 0) return false;
    return true;
  }
  Rgba Apply(Rgba c) const {
    const auto f = [](int v, std::int32_t m, std::int32_t a) {
      return static_cast<std::uint8_t>(std::clamp<std::int64_t>(std::int64_t{v} * m / 256 + a, 0, 255));
    };
    return {f(c.r, mult[0], add[0]), f(c.g, mult[1], add[1]), f(c.b, mult[2], add[2]), f(c.a, mult[3], add[3])};
  }
  // `second` after `first` (a child's transform first, then its parent's).
  // Composed terms are held within kLimit, far beyond what changes a
  // channel of 0..255, so deep nesting cannot overflow.
  static constexpr std::int64_t kLimit = std::int64_t{1} << 24;
  static Color_Transform Then(const Color_Transform& first, const Color_Transform& second) {
    Color_Transform r;
    for (int i = 0; i < 4; ++i) {
      const std::int64_t m = std::int64_t{first.mult[i]} * second.mult[i] / 256;
      const std::int64_t a = std::int64_t{first.add[i]} * second.mult[i] / 256 + second.add[i];
      r.mult[i] = static_cast<std::int32_t>(std::clamp(m, -kLimit, kLimit));
      r.add[i] = static_cast<std::int32_t>(std::clamp(a, -kLimit, kLimit));
    }
    return r;
  }
  bool operator==(const Color_Transform& o) const {
    for (int i = 0; i < 4; ++i)
      if (mult[i] != o.mult[i] || add[i] != o.add[i]) return false;
    return true;
  }
};

}  // namespace tivolda::flash
