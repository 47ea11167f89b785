// The format's small records: rectangles, matrices, colour transforms and
// colours, read from a Bit_Reader.
#pragma once

#include "bit_reader.hpp"
#include "geometry.hpp"

namespace tivolda::flash {

inline Rect Read_Rect(Bit_Reader& r) {
  r.Align();
  const unsigned n = r.Bits(5);
  Rect rect;
  rect.x_min = r.Signed_Bits(n);
  rect.x_max = r.Signed_Bits(n);
  rect.y_min = r.Signed_Bits(n);
  rect.y_max = r.Signed_Bits(n);
  r.Align();
  return rect;
}

inline Matrix Read_Matrix(Bit_Reader& r) {
  r.Align();
  Matrix m;
  if (r.Flag()) {
    const unsigned n = r.Bits(5);
    m.a = r.Signed_Bits(n) / 65536.0;
    m.d = r.Signed_Bits(n) / 65536.0;
  }
  if (r.Flag()) {
    const unsigned n = r.Bits(5);
    m.b = r.Signed_Bits(n) / 65536.0;
    m.c = r.Signed_Bits(n) / 65536.0;
  }
  const unsigned n = r.Bits(5);
  m.tx = r.Signed_Bits(n);
  m.ty = r.Signed_Bits(n);
  r.Align();
  return m;
}

// CXFORM (red, green, blue) or CXFORMWITHALPHA: multiplications, then additions.
inline Color_Transform Read_Color_Transform(Bit_Reader& r, bool with_alpha) {
  r.Align();
  Color_Transform cx;
  const bool has_add = r.Flag();
  const bool has_mult = r.Flag();
  const unsigned n = r.Bits(4);
  const int channels = with_alpha ? 4 : 3;
  if (has_mult)
    for (int i = 0; i < channels; ++i) cx.mult[i] = r.Signed_Bits(n);
  if (has_add)
    for (int i = 0; i < channels; ++i) cx.add[i] = r.Signed_Bits(n);
  r.Align();
  return cx;
}

// RGB, or RGBA when with_alpha.
inline Rgba Read_Color(Bit_Reader& r, bool with_alpha) {
  Rgba c;
  c.r = r.U8();
  c.g = r.U8();
  c.b = r.U8();
  c.a = with_alpha ? r.U8() : 255;
  return c;
}

}  // namespace tivolda::flash
