// The colour matrix and the convolution (see filters.hpp), in 16.16 fixed
// point so that every tree gives the same pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "filter_passes.hpp"
#include "pixel_math.hpp"

namespace tivolda::flash {
namespace {

using pixel::Alpha;

constexpr int kMaxMatrixSide = 15;
constexpr double kMaxCoefficient = 1 << 14;  // beyond it every result clamps anyway

std::int64_t Fixed(double v) { return std::llround(Finite_In(v, -kMaxCoefficient, kMaxCoefficient, 0) * 65536); }

// 16.16 to a channel: rounded, clamped to 0..255.
int Channel(std::int64_t fixed) {
  return static_cast<int>(std::clamp<std::int64_t>((fixed + 32768) >> 16, 0, 255));
}

struct Taps {
  const std::uint32_t* pixels;  // a r g b in bytes
  int width, columns, rows;
};

template <typename Sum>
void Convolve(const Taps& taps, const std::vector<Sum>& weights, std::int64_t bias, bool straight, Surface& layer,
              const Pixel_Rect& area) {
  for (int y = area.y0; y < area.y1; ++y) {
    std::uint32_t* row = layer.row(y);
    for (int x = area.x0; x < area.x1; ++x) {
      Sum sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < taps.rows; ++j) {
        const std::uint32_t* t = taps.pixels +
                                 static_cast<std::size_t>(y - area.y0 + j) * static_cast<std::size_t>(taps.width) +
                                 static_cast<std::size_t>(x - area.x0);
        const Sum* k = weights.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(taps.columns);
        for (int i = 0; i < taps.columns; ++i) {
          const std::uint32_t p = t[i];
          sum[0] += k[i] * static_cast<Sum>(p >> 24);
          sum[1] += k[i] * static_cast<Sum>((p >> 16) & 0xFFu);
          sum[2] += k[i] * static_cast<Sum>((p >> 8) & 0xFFu);
          sum[3] += k[i] * static_cast<Sum>(p & 0xFFu);
        }
      }
      const auto channel = [bias](Sum v) { return Channel(bias + v); };
      std::uint32_t& p = row[x];
      if (straight) {
        p = pixel::Premultiplied_Clamped(channel(sum[1]), channel(sum[2]), channel(sum[3]), static_cast<int>(Alpha(p)));
      } else {
        const std::uint32_t a = static_cast<std::uint32_t>(channel(sum[0]));
        const auto c = [&](Sum v) { return std::min(a, static_cast<std::uint32_t>(channel(v))); };
        p = pixel::Pack(a, c(sum[1]), c(sum[2]), c(sum[3]));
      }
    }
  }
}

}  // namespace

void Apply_Color_Matrix(Surface& layer, const Pixel_Rect& area, const Filter& filter) {
  std::int64_t k[20];
  for (int i = 0; i < 20; ++i) k[i] = Fixed(filter.color_matrix[static_cast<std::size_t>(i)]);
  const auto row_of = [&](int i, const Rgba& c) {
    const std::int64_t* m = k + 5 * i;
    return Channel(m[0] * c.r + m[1] * c.g + m[2] * c.b + m[3] * c.a + m[4]);
  };
  bool known = false;
  std::uint32_t last_in = 0, last_out = 0;
  for (int y = area.y0; y < area.y1; ++y) {
    std::uint32_t* row = layer.row(y);
    for (int x = area.x0; x < area.x1; ++x) {
      const std::uint32_t p = row[x];
      if (!known || p != last_in) {
        const Rgba c = pixel::Straight(p);
        last_in = p;
        last_out = pixel::Premultiplied_Clamped(row_of(0, c), row_of(1, c), row_of(2, c), row_of(3, c));
        known = true;
      }
      row[x] = last_out;
    }
  }
}

void Apply_Convolution(Surface& layer, const Pixel_Rect& area, const Filter& filter) {
  const int mx = filter.matrix_x, my = filter.matrix_y;
  if (area.empty() || mx < 1 || my < 1 || mx > kMaxMatrixSide || my > kMaxMatrixSide ||
      filter.matrix.size() != static_cast<std::size_t>(mx * my))
    return;
  const double divisor = std::isfinite(filter.divisor) && filter.divisor != 0 ? double{filter.divisor} : 1.0;
  std::vector<std::int64_t> weights;
  weights.reserve(filter.matrix.size());
  for (float m : filter.matrix) weights.push_back(Fixed(double{m} / divisor));
  const std::int64_t bias = Fixed(double{filter.bias});
  const bool straight = filter.preserve_alpha;  // colour convolved apart from the alpha it keeps

  // The taps' pixels: the area with room for the matrix, in the working form,
  // filled beyond the area by the nearest pixel (clamp) or the default colour.
  const int cx = mx / 2, cy = my / 2, w = area.x1 - area.x0, h = area.y1 - area.y0;
  const int pw = w + mx - 1, ph = h + my - 1;
  const auto working = [straight](std::uint32_t p) {
    if (!straight) return p;
    const Rgba c = pixel::Straight(p);
    return pixel::Pack(c.a, c.r, c.g, c.b);
  };
  const std::uint32_t fill =
      straight ? pixel::Pack(filter.default_color.a, filter.default_color.r, filter.default_color.g,
                             filter.default_color.b)
               : Premultiplied(filter.default_color);
  std::vector<std::uint32_t> taps(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph));
  for (int py = 0; py < ph; ++py) {
    const int sy = area.y0 + py - cy;
    for (int px = 0; px < pw; ++px) {
      const int sx = area.x0 + px - cx;
      const bool inside = sx >= area.x0 && sx < area.x1 && sy >= area.y0 && sy < area.y1;
      std::uint32_t v = fill;
      if (inside || filter.clamp)
        v = working(layer.row(std::clamp(sy, area.y0, area.y1 - 1))[std::clamp(sx, area.x0, area.x1 - 1)]);
      taps[static_cast<std::size_t>(py) * static_cast<std::size_t>(pw) + static_cast<std::size_t>(px)] = v;
    }
  }

  // Sums fit 32 bits unless the weights add up to more than 128 (then 64).
  std::int64_t total = 0;
  for (std::int64_t k : weights) total += k < 0 ? -k : k;
  const Taps t{taps.data(), pw, mx, my};
  if (total * 255 < (std::int64_t{1} << 31))
    Convolve<std::int32_t>(t, std::vector<std::int32_t>(weights.begin(), weights.end()), bias, straight, layer, area);
  else
    Convolve<std::int64_t>(t, weights, bias, straight, layer, area);
}

}  // namespace tivolda::flash
