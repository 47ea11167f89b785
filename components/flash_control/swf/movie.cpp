#include "movie.hpp"

#include <algorithm>

namespace tivolda::swf {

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

}  // namespace tivolda::swf
