// The blend modes (see blend.hpp): one function of a below and a layer pixel
// per mode, the loop over the area made once for each.
#include "blend.hpp"

#include <algorithm>
#include <cstdlib>

#include "pixel_math.hpp"

namespace tivolda::flash {
namespace {

using pixel::Alpha;
using pixel::Div255;
using pixel::Pack;

// as*ab*B(Cb, Cs) in units of 255*255, from premultiplied channels.
using Mix = int (*)(int cs, int as, int cb, int ab);

int Multiply_Mix(int cs, int, int cb, int) { return cs * cb; }
int Screen_Mix(int cs, int as, int cb, int ab) { return cs * ab + cb * as - cs * cb; }
int Lighten_Mix(int cs, int as, int cb, int ab) { return std::max(cs * ab, cb * as); }
int Darken_Mix(int cs, int as, int cb, int ab) { return std::min(cs * ab, cb * as); }
int Difference_Mix(int cs, int as, int cb, int ab) { return std::abs(cs * ab - cb * as); }
int Add_Mix(int cs, int as, int cb, int ab) { return std::min(as * ab, cs * ab + cb * as); }
int Subtract_Mix(int cs, int as, int cb, int ab) { return std::max(0, cb * as - cs * ab); }
int Hard_Light(int cs, int as, int cb, int ab, bool multiply) {
  return multiply ? 2 * cs * cb : as * ab - 2 * (as - cs) * (ab - cb);
}
int Overlay_Mix(int cs, int as, int cb, int ab) { return Hard_Light(cs, as, cb, ab, 2 * cb <= ab); }
int Hardlight_Mix(int cs, int as, int cb, int ab) { return Hard_Light(cs, as, cb, ab, 2 * cs <= as); }

template <Mix mix>
std::uint32_t Separable(std::uint32_t b, std::uint32_t s) {
  const int as = static_cast<int>(Alpha(s)), ab = static_cast<int>(Alpha(b));
  if (as == 0) return b;
  const int ao = as + ab - static_cast<int>(Div255(static_cast<std::uint32_t>(as * ab)));
  const auto channel = [&](int shift) {
    const int cs = static_cast<int>((s >> shift) & 0xFFu), cb = static_cast<int>((b >> shift) & 0xFFu);
    const int v = cs * (255 - ab) + cb * (255 - as) + mix(cs, as, cb, ab);
    return std::min(static_cast<std::uint32_t>(ao), Div255(static_cast<std::uint32_t>(std::max(0, v))));
  };
  return Pack(static_cast<std::uint32_t>(ao), channel(16), channel(8), channel(0));
}

std::uint32_t Normal(std::uint32_t b, std::uint32_t s) {
  const std::uint32_t as = Alpha(s);
  if (as == 255) return s;
  if (as == 0) return b;
  return s + pixel::Scale(b, 255 - as);
}

std::uint32_t Invert(std::uint32_t b, std::uint32_t s) {
  const std::uint32_t as = Alpha(s), ab = Alpha(b);
  if (as == 0) return b;
  const auto channel = [&](int shift) {
    const std::uint32_t cb = std::min(ab, (b >> shift) & 0xFFu);
    return Div255(cb * (255 - as) + as * (ab - cb));
  };
  return Pack(ab, channel(16), channel(8), channel(0));
}

std::uint32_t Alpha_Mode(std::uint32_t b, std::uint32_t s) { return pixel::Scale(b, Alpha(s)); }
std::uint32_t Erase(std::uint32_t b, std::uint32_t s) { return pixel::Scale(b, 255 - Alpha(s)); }

using Blend = std::uint32_t (*)(std::uint32_t below, std::uint32_t layer);

template <Blend blend>
void Blend_Area(Surface& below, const Surface& layer, Pixel_Rect area, int layer_x, int layer_y) {
  const Pixel_Rect on_layer = Pixel_Rect{layer_x, layer_y, layer_x + layer.width(), layer_y + layer.height()};
  for (int y = area.y0; y < area.y1; ++y) {
    std::uint32_t* out = below.row(y);
    const bool layer_row = y >= on_layer.y0 && y < on_layer.y1;
    const std::uint32_t* in = layer_row ? layer.row(y - layer_y) : nullptr;
    for (int x = area.x0; x < area.x1; ++x) {
      const bool inside = layer_row && x >= on_layer.x0 && x < on_layer.x1;
      out[x] = blend(out[x], inside ? in[x - layer_x] : 0u);
    }
  }
}

}  // namespace

void Composite(Surface& below, const Surface& layer, Pixel_Rect area, Blend_Mode mode, int layer_x, int layer_y) {
  area = area.Intersect(below.area());
  if (area.empty()) return;
  constexpr int kFar = 1 << 28;  // further than any surface reaches
  layer_x = std::clamp(layer_x, -kFar, kFar);
  layer_y = std::clamp(layer_y, -kFar, kFar);
  // Only Alpha changes what a transparent layer lies over; the others may keep to the layer.
  if (mode != Blend_Mode::Alpha)
    area = area.Intersect({layer_x, layer_y, layer_x + layer.width(), layer_y + layer.height()});
  if (area.empty()) return;
  const auto run = [&](auto blend_area) { blend_area(below, layer, area, layer_x, layer_y); };
  switch (mode) {
    case Blend_Mode::Multiply: return run(Blend_Area<Separable<Multiply_Mix>>);
    case Blend_Mode::Screen: return run(Blend_Area<Separable<Screen_Mix>>);
    case Blend_Mode::Lighten: return run(Blend_Area<Separable<Lighten_Mix>>);
    case Blend_Mode::Darken: return run(Blend_Area<Separable<Darken_Mix>>);
    case Blend_Mode::Difference: return run(Blend_Area<Separable<Difference_Mix>>);
    case Blend_Mode::Add: return run(Blend_Area<Separable<Add_Mix>>);
    case Blend_Mode::Subtract: return run(Blend_Area<Separable<Subtract_Mix>>);
    case Blend_Mode::Invert: return run(Blend_Area<Invert>);
    case Blend_Mode::Alpha: return run(Blend_Area<Alpha_Mode>);
    case Blend_Mode::Erase: return run(Blend_Area<Erase>);
    case Blend_Mode::Overlay: return run(Blend_Area<Separable<Overlay_Mix>>);
    case Blend_Mode::Hardlight: return run(Blend_Area<Separable<Hardlight_Mix>>);
    case Blend_Mode::Normal:
    case Blend_Mode::Layer:
      break;
  }
  run(Blend_Area<Normal>);  // Normal, Layer and any value the file should not have given
}

}  // namespace tivolda::flash
