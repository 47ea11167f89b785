// Gradient paints: the stops (through the colour transform) spread over a
// 256-entry table, in sRGB or linear RGB; each pixel centre mapped back into
// the gradient square (-16384..16384 twips) gives the position along the
// gradient: x for linear, the distance from the centre for radial, and for
// focal gradients the fraction of the way from the focal point to the rim.
#include <algorithm>
#include <array>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "paint.hpp"

namespace tivolda::flash::raster {

namespace {

constexpr double kHalfSide = 16384;

double To_Linear(double c) {
  c /= 255;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double To_Srgb(double l) {
  const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
  return c * 255;
}

std::array<std::uint32_t, 256> Table(const Gradient& g, const Color_Transform& ct) {
  std::array<std::uint32_t, 256> table{};
  if (g.stops.empty()) return table;
  const bool linear = g.interpolation == Interpolation::Linear_Rgb;
  const std::size_t count = std::min<std::size_t>(g.stops.size(), 15);
  struct Stop {
    double ratio;
    double c[4];
  };
  std::array<Stop, 15> stops{};
  for (std::size_t i = 0; i < count; ++i) {
    const Rgba c = ct.Apply(g.stops[i].color);
    stops[i].ratio = g.stops[i].ratio;
    const double rgb[3] = {1.0 * c.r, 1.0 * c.g, 1.0 * c.b};
    for (int k = 0; k < 3; ++k) stops[i].c[k] = linear ? To_Linear(rgb[k]) : rgb[k];
    stops[i].c[3] = c.a;
  }
  const Stop& first = stops[0];
  const Stop& last = stops[count - 1];
  std::size_t k = 0;
  for (int i = 0; i < 256; ++i) {
    double c[4];
    if (i <= first.ratio || i >= last.ratio) {
      for (int ch = 0; ch < 4; ++ch) c[ch] = (i <= first.ratio ? first : last).c[ch];
    } else {
      while (k + 1 < count && stops[k + 1].ratio <= i) ++k;
      const Stop& a = stops[k];
      const Stop& b = stops[k + 1];
      const double f = (i - a.ratio) / (b.ratio - a.ratio);
      for (int ch = 0; ch < 4; ++ch) c[ch] = a.c[ch] + (b.c[ch] - a.c[ch]) * f;
    }
    if (linear)
      for (int ch = 0; ch < 3; ++ch) c[ch] = To_Srgb(c[ch]);
    const auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5); };
    table[static_cast<std::size_t>(i)] = Premultiplied({byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3])});
  }
  return table;
}

class Gradient_Paint final : public Paint {
 public:
  Gradient_Paint(const Fill_Style& fill, const Matrix& to_device, const Color_Transform& color)
      : kind_(fill.kind), spread_(fill.gradient.spread), table_(Table(fill.gradient, color)) {
    cost_ = kind_ == Fill_Style::Kind::Linear ? 3 : 5;
    setup_ = fill.gradient.interpolation == Interpolation::Linear_Rgb ? 2048 : 512;
    // Device pixels to the gradient square scaled to -1..1.
    const Matrix unit{kHalfSide, 0, 0, kHalfSide, 0, 0};
    inverse_ = Matrix::Then(Matrix::Then(unit, fill.matrix), to_device).Inverted();
    focal_ = std::clamp(fill.gradient.focal, -0.995, 0.995);
    valid_ = std::isfinite(inverse_.a) && std::isfinite(inverse_.b) && std::isfinite(inverse_.c) &&
             std::isfinite(inverse_.d) && std::isfinite(inverse_.tx) && std::isfinite(inverse_.ty);
  }

  void Shade(int x, int y, int n, std::uint32_t* out) const override {
    if (!valid_) {
      for (int i = 0; i < n; ++i) out[i] = 0;
      return;
    }
    const Point start = inverse_.Apply({x + 0.5, y + 0.5});
    int i = 0;
#if defined(__SSE2__)
    i = Shade4(start, n, out);
#endif
    for (; i < n; ++i)
      out[i] = table_[Index(Position(start.x + i * inverse_.a, start.y + i * inverse_.b))];
  }

 private:
  // The position along the gradient (0..1 within it) of a point of the unit square.
  double Position(double gx, double gy) const {
    switch (kind_) {
      case Fill_Style::Kind::Linear:
        return (gx + 1) / 2;
      case Fill_Style::Kind::Radial:
        return std::sqrt(gx * gx + gy * gy);
      default: {
        // P = F + t (Q - F) with Q on the rim: t = (F.d + sqrt((F.d)^2 + |d|^2 (1 - |F|^2))) / (1 - |F|^2).
        const double dx = gx - focal_, dy = gy;
        const double fd = focal_ * dx;
        const double c = 1 - focal_ * focal_;
        return (fd + std::sqrt(fd * fd + (dx * dx + dy * dy) * c)) / c;
      }
    }
  }

  std::size_t Index(double t) const {
    if (!(t == t)) t = 0;
    switch (spread_) {
      case Spread::Repeat:
        t -= std::floor(t);
        break;
      case Spread::Reflect:
        t -= 2 * std::floor(t / 2);
        if (t > 1) t = 2 - t;
        break;
      default:
        break;
    }
    t = std::clamp(t, 0.0, 1.0);
    return static_cast<std::size_t>(t * 255 + 0.5);
  }

#if defined(__SSE2__)
  static __m128 Floor4(__m128 t) {
    const __m128 f = _mm_cvtepi32_ps(_mm_cvttps_epi32(t));
    return _mm_sub_ps(f, _mm_and_ps(_mm_cmpgt_ps(f, t), _mm_set1_ps(1)));
  }

  // Four pixels at a time in single precision; gives how many pixels it shaded.
  int Shade4(Point start, int n, std::uint32_t* out) const {
    const auto a = static_cast<float>(inverse_.a), b = static_cast<float>(inverse_.b);
    const __m128 ramp_x = _mm_set_ps(3 * a, 2 * a, a, 0), ramp_y = _mm_set_ps(3 * b, 2 * b, b, 0);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1), half = _mm_set1_ps(0.5f);
    const __m128 limit = _mm_set1_ps(1e6f);
    const auto f = static_cast<float>(focal_);
    const __m128 focal = _mm_set1_ps(f), c = _mm_set1_ps(1 - f * f), inverse_c = _mm_set1_ps(1 / (1 - f * f));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
      const __m128 gx = _mm_add_ps(_mm_set1_ps(static_cast<float>(start.x + i * inverse_.a)), ramp_x);
      const __m128 gy = _mm_add_ps(_mm_set1_ps(static_cast<float>(start.y + i * inverse_.b)), ramp_y);
      __m128 t;
      if (kind_ == Fill_Style::Kind::Linear) {
        t = _mm_mul_ps(_mm_add_ps(gx, one), half);
      } else if (kind_ == Fill_Style::Kind::Radial) {
        t = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(gx, gx), _mm_mul_ps(gy, gy)));
      } else {
        const __m128 dx = _mm_sub_ps(gx, focal);
        const __m128 fd = _mm_mul_ps(focal, dx);
        const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(gy, gy));
        t = _mm_mul_ps(_mm_add_ps(fd, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(fd, fd), _mm_mul_ps(d2, c)))), inverse_c);
      }
      t = _mm_min_ps(_mm_max_ps(t, _mm_sub_ps(zero, limit)), limit);  // NaN becomes -limit
      if (spread_ == Spread::Repeat) {
        t = _mm_sub_ps(t, Floor4(t));
      } else if (spread_ == Spread::Reflect) {
        __m128 u = _mm_mul_ps(t, half);
        u = _mm_add_ps(_mm_sub_ps(u, Floor4(u)), _mm_sub_ps(u, Floor4(u)));  // t mod 2
        const __m128 d = _mm_sub_ps(u, one);
        t = _mm_sub_ps(one, _mm_max_ps(d, _mm_sub_ps(zero, d)));
      }
      t = _mm_min_ps(_mm_max_ps(t, zero), one);
      const __m128i k = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(t, _mm_set1_ps(255)), half));
      out[i] = table_[static_cast<std::size_t>(_mm_cvtsi128_si32(k))];
      out[i + 1] = table_[static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(k, 1)))];
      out[i + 2] = table_[static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(k, 2)))];
      out[i + 3] = table_[static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(k, 3)))];
    }
    return i;
  }
#endif

  Fill_Style::Kind kind_;
  Spread spread_;
  std::array<std::uint32_t, 256> table_;
  Matrix inverse_;
  double focal_ = 0;
  bool valid_ = true;
};

}  // namespace

std::unique_ptr<Paint> Make_Gradient_Paint(const Fill_Style& fill, const Matrix& to_device,
                                           const Color_Transform& color) {
  if (fill.gradient.stops.empty()) return nullptr;
  return std::make_unique<Gradient_Paint>(fill, to_device, color);
}

}  // namespace tivolda::flash::raster
