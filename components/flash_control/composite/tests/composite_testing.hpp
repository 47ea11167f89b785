// What the compositing tests share: small surfaces with rectangles of one
// colour, and pixels written as hexadecimal so that a failure reads as ARGB.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "surface.hpp"

namespace tivolda::flash::testing {

inline void Fill(Surface& s, Pixel_Rect r, std::uint32_t argb) {
  r = r.Intersect(s.area());
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) s.row(y)[x] = argb;
}

inline Surface With_Rect(int w, int h, Pixel_Rect r, std::uint32_t argb) {
  Surface s(w, h);
  Fill(s, r, argb);
  return s;
}

inline std::string Hex(std::uint32_t argb) {
  char text[12];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(argb));
  return text;
}

inline std::string Hex_At(const Surface& s, int x, int y) { return Hex(s.at(x, y)); }

}  // namespace tivolda::flash::testing
