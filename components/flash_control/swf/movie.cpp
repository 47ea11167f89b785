/*
 * Composes and applies the placement matrices and colour transforms of nested instances. In both
 * Then functions the first argument is the inner, earlier step, so swapping them changes the
 * result.
 */
#include "movie.hpp"

#include <algorithm>

namespace tivolda::swf {

// Scaling by 2 and then moving by 10 takes x = 3 to 16. The other order would give 26.
Matrix Matrix::Then(const Matrix& first, const Matrix& second) {
  Matrix m;
  m.a = second.a * first.a + second.c * first.b;
  m.b = second.b * first.a + second.d * first.b;
  m.c = second.a * first.c + second.c * first.d;
  m.d = second.b * first.c + second.d * first.d;
  m.tx = second.a * first.tx + second.c * first.ty + second.tx;
  m.ty = second.b * first.tx + second.d * first.ty + second.ty;
  return m;
}

Rgba Color_Transform::Apply(Rgba c) const {
  const std::int64_t in[4] = {c.r, c.g, c.b, c.a};
  std::uint8_t out[4];
  for (int i = 0; i < 4; ++i) {
    const std::int64_t v = in[i] * mult[i] / 256 + add[i];
    out[i] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, 255));
  }
  return {out[0], out[1], out[2], out[3]};
}

// Results are held to plus or minus 2^20 rather than 0 to 255, so deep nesting cannot overflow
// while a later step can still bring a channel back into range.
Color_Transform Color_Transform::Then(const Color_Transform& first, const Color_Transform& second) {
  Color_Transform cx;
  for (int i = 0; i < 4; ++i) {
    const std::int64_t mult = std::int64_t{first.mult[i]} * second.mult[i] / 256;
    const std::int64_t add = std::int64_t{first.add[i]} * second.mult[i] / 256 + second.add[i];
    cx.mult[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(mult, -(1 << 20), 1 << 20));
    cx.add[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(add, -(1 << 20), 1 << 20));
  }
  return cx;
}

}  // namespace tivolda::swf
