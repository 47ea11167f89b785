// Pixel runs of premultiplied 0xAARRGGBB: filling, and compositing a colour
// or a row of colours over them ("over"), scaled by a coverage 0..255 and
// optionally by a mask byte per pixel. SSE2 where the processor has it.
#pragma once

#include <cstdint>

namespace tivolda::flash::raster {

// 255 * 255 range values divided by 255, rounded.
inline std::uint32_t Div255(std::uint32_t v) {
  v += 128;
  return (v + (v >> 8)) >> 8;
}

// The colour scaled by k / 255 (all four channels).
inline std::uint32_t Scale(std::uint32_t argb, std::uint32_t k) {
  const std::uint32_t rb = (argb & 0x00FF00FFu) * k + 0x00800080u;
  const std::uint32_t ag = ((argb >> 8) & 0x00FF00FFu) * k + 0x00800080u;
  return (((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu) |
         ((ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u);
}

// src over dst, both premultiplied.
inline std::uint32_t Over(std::uint32_t dst, std::uint32_t src) {
  return src + Scale(dst, 255 - (src >> 24));
}

void Fill(std::uint32_t* dst, int n, std::uint32_t argb);
// dst = (argb * coverage) over dst, for n pixels; mask (may be null) scales each pixel further.
void Blend_Solid(std::uint32_t* dst, int n, std::uint32_t argb, int coverage, const std::uint8_t* mask);
// dst[i] = (src[i] * coverage * mask[i]) over dst[i]; mask may be null.
void Blend_Row(std::uint32_t* dst, const std::uint32_t* src, int n, int coverage, const std::uint8_t* mask);
// As above with a coverage for each pixel.
void Blend_Solid_Varying(std::uint32_t* dst, int n, std::uint32_t argb, const std::uint8_t* coverage,
                         const std::uint8_t* mask);
void Blend_Row_Varying(std::uint32_t* dst, const std::uint32_t* src, int n, const std::uint8_t* coverage,
                       const std::uint8_t* mask);

}  // namespace tivolda::flash::raster
