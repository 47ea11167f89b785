// Arithmetic on premultiplied 0xAARRGGBB pixels that the compositing
// functions share: channels, division by 255 rounded to nearest, scaling a
// pixel's opacity, and the conversions between premultiplied and straight
// colour.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "geometry.hpp"

namespace tivolda::flash::pixel {

constexpr std::uint32_t Alpha(std::uint32_t p) { return p >> 24; }
constexpr std::uint32_t Red(std::uint32_t p) { return (p >> 16) & 0xFFu; }
constexpr std::uint32_t Green(std::uint32_t p) { return (p >> 8) & 0xFFu; }
constexpr std::uint32_t Blue(std::uint32_t p) { return p & 0xFFu; }
constexpr std::uint32_t Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// x / 255 rounded to nearest (x / 255 never falls on a half).
constexpr std::uint32_t Div255(std::uint32_t x) { return (x + 127) / 255; }

// Every channel times m / 255, rounded to nearest: the pixel at m/255 of its
// opacity. Two channels a multiply, each lane below 2^16.
constexpr std::uint32_t Scale(std::uint32_t p, std::uint32_t m) {
  std::uint32_t rb = (p & 0x00FF00FFu) * m + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((p >> 8) & 0x00FF00FFu) * m + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return ag | rb;
}

// 65536 * 255 / a, rounded: straight = premultiplied * 255 / a in one multiply.
constexpr std::array<std::uint32_t, 256> kUnpremultiply = [] {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t a = 1; a < 256; ++a) t[a] = (255u * 65536u + a / 2) / a;
  return t;
}();

constexpr std::uint32_t Unpremultiplied_Channel(std::uint32_t c, std::uint32_t a) {
  return std::min<std::uint32_t>(255u, (c * kUnpremultiply[a] + 32768u) >> 16);
}

// The straight colour of a premultiplied pixel; a transparent pixel is transparent black.
constexpr Rgba Straight(std::uint32_t p) {
  const std::uint32_t a = Alpha(p);
  if (a == 0) return {0, 0, 0, 0};
  return {static_cast<std::uint8_t>(Unpremultiplied_Channel(Red(p), a)),
          static_cast<std::uint8_t>(Unpremultiplied_Channel(Green(p), a)),
          static_cast<std::uint8_t>(Unpremultiplied_Channel(Blue(p), a)), static_cast<std::uint8_t>(a)};
}

// A straight colour from channels 0..255 (clamped), premultiplied.
inline std::uint32_t Premultiplied_Clamped(int r, int g, int b, int a) {
  const auto c = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
  return Premultiplied({c(r), c(g), c(b), c(a)});
}

}  // namespace tivolda::flash::pixel
