// Drop shadow, glow, bevel, gradient glow and gradient bevel (see
// filters.hpp): the layer's alpha is blurred once into a plane with room for
// the blur; every pixel of the result then looks its effect up in a table of
// premultiplied colours (strength already in it) and puts it together with
// the layer's pixel.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "filter_passes.hpp"
#include "gradient_ramp.hpp"
#include "pixel_math.hpp"

namespace tivolda::flash {
namespace {

using Kind = Filter::Kind;
using Side = Device_Filter::Side;
using pixel::Alpha;
using pixel::Scale;

std::uint32_t Strengthened(std::uint32_t v, std::uint32_t strength) {
  return std::min<std::uint32_t>(255u, (v * strength + 128u) >> 8);
}

// Glow-like effects by the blurred alpha 0..255.
std::vector<std::uint32_t> Glow_Table(const Filter& f, std::uint32_t strength) {
  std::vector<std::uint32_t> table(256);
  const bool gradient = f.kind == Kind::Gradient_Glow;
  const Gradient_Ramp ramp = gradient ? Ramp_Of(f.stops) : Gradient_Ramp{};
  const std::uint32_t color = Premultiplied(f.color);
  for (std::uint32_t v = 0; v < 256; ++v) {
    const std::uint32_t s = Strengthened(v, strength);
    table[v] = s == 0 ? 0u : gradient ? ramp[s] : Scale(color, s);
  }
  return table;
}

// Bevel-like effects by the difference of the two samples, -255..255, at [d + 255].
std::vector<std::uint32_t> Bevel_Table(const Filter& f, std::uint32_t strength) {
  std::vector<std::uint32_t> table(511);
  const bool gradient = f.kind == Kind::Gradient_Bevel;
  const Gradient_Ramp ramp = gradient ? Ramp_Of(f.stops) : Gradient_Ramp{};
  const std::uint32_t highlight = Premultiplied(f.highlight), shadow = Premultiplied(f.color);
  for (int d = -255; d <= 255; ++d) {
    const int s = static_cast<int>(Strengthened(static_cast<std::uint32_t>(std::abs(d)), strength));
    std::uint32_t& entry = table[static_cast<std::size_t>(d + 255)];
    if (gradient) {
      // Full highlight (+255) at 0, none at 128, full shadow (-255) at 255.
      const int q = s * 128, step = (q + 127) / 255;
      entry = ramp[static_cast<std::size_t>(std::clamp(d < 0 ? 128 + step : 128 - step, 0, 255))];
    } else {
      entry = d == 0 ? 0u : Scale(d > 0 ? highlight : shadow, static_cast<std::uint32_t>(s));
    }
  }
  return table;
}

// How the effect and the layer's pixel make the result.
enum class Combine : std::uint8_t {
  Under,       // the layer over the effect
  Outside,     // the effect where the layer is not
  Alone,       // the effect only
  Atop,        // the effect inside the layer's alpha, over the layer
  Inside,      // the effect inside the layer's alpha only
  Over,        // the effect over the layer
};

Combine Combine_Of(const Filter& f, Side side) {
  const bool source = f.composite_source && !f.knockout;
  switch (side) {
    case Side::Inner: return source ? Combine::Atop : Combine::Inside;
    case Side::Full: return source ? Combine::Over : Combine::Alone;
    case Side::Outer: break;
  }
  return f.knockout ? Combine::Outside : f.composite_source ? Combine::Under : Combine::Alone;
}

template <Combine how>
std::uint32_t Combined(std::uint32_t src, std::uint32_t effect) {
  const std::uint32_t sa = Alpha(src);
  switch (how) {
    case Combine::Under: return sa == 255 || effect == 0 ? src : src + Scale(effect, 255 - sa);
    case Combine::Outside: return Scale(effect, 255 - sa);
    case Combine::Alone: return effect;
    case Combine::Atop: return effect == 0 ? src : Scale(effect, sa) + Scale(src, 255 - Alpha(effect));
    case Combine::Inside: return Scale(effect, sa);
    case Combine::Over: break;
  }
  return effect == 0 ? src : effect + Scale(src, 255 - Alpha(effect));
}

template <Combine how>
void Combine_Row(const std::uint32_t* src, const std::uint32_t* effect, std::uint32_t* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = Combined<how>(src[i], effect[i]);
}

using Row_Combiner = void (*)(const std::uint32_t*, const std::uint32_t*, std::uint32_t*, int);

Row_Combiner Combiner(Combine how) {
  switch (how) {
    case Combine::Under: return Combine_Row<Combine::Under>;
    case Combine::Outside: return Combine_Row<Combine::Outside>;
    case Combine::Alone: return Combine_Row<Combine::Alone>;
    case Combine::Atop: return Combine_Row<Combine::Atop>;
    case Combine::Inside: return Combine_Row<Combine::Inside>;
    case Combine::Over: break;
  }
  return Combine_Row<Combine::Over>;
}

// Into `to`, columns x0..x0 + n of a row that holds `from` at first..first + length and 0 elsewhere.
template <typename T>
void Window(const T* from, int first, int length, int x0, int n, T* to) {
  std::fill(to, to + n, T{0});
  if (from == nullptr) return;
  const int a = std::max(x0, first), b = std::min(x0 + n, first + length);
  if (a < b) std::copy(from + (a - first), from + (b - first), to + (a - x0));
}

}  // namespace

void Apply_Alpha_Effect(Surface& layer, const Pixel_Rect& area, const Pixel_Rect& out, const Filter& filter,
                        const Device_Filter& d) {
  const int rx = d.blur_reach_x(), ry = d.blur_reach_y();
  const Pixel_Rect work{area.x0 - rx, area.y0 - ry, area.x1 + rx, area.y1 + ry};
  Plane plane;
  plane.Resize(work.x1 - work.x0, work.y1 - work.y0);
  for (int y = area.y0; y < area.y1; ++y) {
    const std::uint32_t* in = layer.row(y);
    std::uint8_t* a = plane.row(y - work.y0);
    for (int x = area.x0; x < area.x1; ++x) a[x - work.x0] = static_cast<std::uint8_t>(Alpha(in[x]));
  }
  Box_Blur(plane, d.across, d.down, d.passes, area.y0 - work.y0, area.y1 - work.y0);
  // The blurred alpha at layer row y over the result's columns, taken dx further right.
  const int n = out.x1 - out.x0;
  const auto samples = [&](int y, int dx, std::uint8_t* to) {
    const int py = y - work.y0;
    Window(py >= 0 && py < plane.height ? plane.row(py) : nullptr, work.x0 - dx, plane.width, out.x0, n, to);
  };

  const bool two_sided = filter.kind == Kind::Bevel || filter.kind == Kind::Gradient_Bevel;
  const bool gradient_bevel = filter.kind == Kind::Gradient_Bevel;
  std::vector<std::uint32_t> table = two_sided ? Bevel_Table(filter, d.strength) : Glow_Table(filter, d.strength);
  if (d.side == Side::Inner && !two_sided) std::reverse(table.begin(), table.end());  // by the outside's alpha
  const Row_Combiner combine = Combiner(Combine_Of(filter, d.side));
  const int ox = d.offset_x, oy = d.offset_y;

  std::vector<std::uint8_t> toward(static_cast<std::size_t>(n)), away(static_cast<std::size_t>(n));
  std::vector<std::uint32_t> source(static_cast<std::size_t>(n)), effect(static_cast<std::size_t>(n));
  for (int y = out.y0; y < out.y1; ++y) {
    std::uint32_t* row = layer.row(y);
    const bool content_row = y >= area.y0 && y < area.y1;
    Window(content_row ? row + area.x0 : nullptr, area.x0, area.x1 - area.x0, out.x0, n, source.data());
    samples(y - oy, -ox, toward.data());  // the shape moved with the offset
    if (two_sided) {
      samples(y + oy, ox, away.data());  // and against it: lit where the shape lies towards the light
      for (int i = 0; i < n; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        const int lit = away[at], shaded = toward[at];
        effect[at] = gradient_bevel && lit == 0 && shaded == 0 ? 0u : table[static_cast<std::size_t>(lit - shaded + 255)];
      }
    } else {
      for (int i = 0; i < n; ++i) effect[static_cast<std::size_t>(i)] = table[toward[static_cast<std::size_t>(i)]];
    }
    combine(source.data(), effect.data(), row + out.x0, n);
  }
}

}  // namespace tivolda::flash
