// The pixels behind BitmapData and the helpers its methods share: the
// native data, premultiplying, rectangles cut to the picture. Internal to
// the BitmapData files.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>

#include "../library.hpp"

namespace tivolda::flash::script::bitmap {

constexpr int kMaxSide = 2880;

struct Bitmap_Data : Native_Data {
  std::shared_ptr<Bitmap> pixels;  // nullptr once disposed
  bool transparent = true;
};

inline std::uint32_t Premultiply(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return a << 24 | mul((argb >> 16) & 0xFF) << 16 | mul((argb >> 8) & 0xFF) << 8 | mul(argb & 0xFF);
}

inline std::uint32_t Unpremultiply(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  if (a == 255 || a == 0) return a == 0 ? 0 : p;
  const auto div = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
  return a << 24 | div((p >> 16) & 0xFF) << 16 | div((p >> 8) & 0xFF) << 8 | div(p & 0xFF);
}

inline Bitmap_Data* Live(const Call& call) {
  Bitmap_Data* d = This_Native<Bitmap_Data>(call);
  return d && d->pixels ? d : nullptr;
}

// A colour as the picture keeps it: opaque pictures have no alpha.
inline std::uint32_t Stored(const Bitmap_Data& d, std::uint32_t argb) {
  return Premultiply(d.transparent ? argb : (argb | 0xFF000000u));
}

inline std::uint32_t Arg_Color(Vm& vm, const Call& call, std::size_t i) { return To_Uint32(vm.To_Number(call.arg(i))); }

struct Area {
  int x = 0, y = 0, w = 0, h = 0;
};

inline double Field(Vm& vm, const Value& o, Text_View name) { return vm.To_Number(vm.Get(o, name)); }

// A rectangle object's pixels, cut to the picture.
inline Area Area_Of(Vm& vm, const Value& rect, const Bitmap& b) {
  if (!rect.is_object()) return {};
  const double x = std::floor(Field(vm, rect, u"x")), y = std::floor(Field(vm, rect, u"y"));
  const double w = std::floor(Field(vm, rect, u"width")), h = std::floor(Field(vm, rect, u"height"));
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) return {};
  const double x0 = std::max(0.0, x), y0 = std::max(0.0, y);
  const double x1 = std::min<double>(b.width, x + w), y1 = std::min<double>(b.height, y + h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

inline std::uint32_t& At(Bitmap& b, int x, int y) {
  return b.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) + static_cast<std::size_t>(x)];
}

inline bool Inside(const Bitmap& b, double x, double y) { return x >= 0 && y >= 0 && x < b.width && y < b.height; }


// The methods of bitmap_effects.cpp (channels, thresholds, palettes, Perlin noise...).
void Install_Effects(Vm& vm, Object* proto);

}  // namespace tivolda::flash::script::bitmap
