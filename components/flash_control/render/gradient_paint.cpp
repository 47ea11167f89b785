// Gradient paints: the stops (through the colour transform) spread over a
// 256-entry table, in sRGB or linear RGB; each pixel centre mapped back into
// the gradient square (-16384..16384 twips) gives the position along the
// gradient: x for linear, the distance from the centre for radial, and for
// focal gradients the fraction of the way from the focal point to the rim.
#include <algorithm>
#include <array>
#include <cmath>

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
    const auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
    table[static_cast<std::size_t>(i)] = Premultiplied({byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3])});
  }
  return table;
}

class Gradient_Paint final : public Paint {
 public:
  Gradient_Paint(const Fill_Style& fill, const Matrix& to_device, const Color_Transform& color)
      : kind_(fill.kind), spread_(fill.gradient.spread), table_(Table(fill.gradient, color)) {
    cost_ = kind_ == Fill_Style::Kind::Linear ? 3 : 6;
    inverse_ = Matrix::Then(fill.matrix, to_device).Inverted();
    focal_ = std::clamp(fill.gradient.focal, -0.995, 0.995) * kHalfSide;
    valid_ = std::isfinite(inverse_.a) && std::isfinite(inverse_.b) && std::isfinite(inverse_.c) &&
             std::isfinite(inverse_.d) && std::isfinite(inverse_.tx) && std::isfinite(inverse_.ty);
  }

  void Shade(int x, int y, int n, std::uint32_t* out) const override {
    if (!valid_) {
      for (int i = 0; i < n; ++i) out[i] = 0;
      return;
    }
    const Point start = inverse_.Apply({x + 0.5, y + 0.5});
    double gx = start.x, gy = start.y;
    for (int i = 0; i < n; ++i, gx += inverse_.a, gy += inverse_.b) out[i] = table_[Index(Position(gx, gy))];
  }

 private:
  double Position(double gx, double gy) const {
    switch (kind_) {
      case Fill_Style::Kind::Linear:
        return (gx + kHalfSide) / (2 * kHalfSide);
      case Fill_Style::Kind::Radial:
        return std::sqrt(gx * gx + gy * gy) / kHalfSide;
      default: {
        // P = F + t (Q - F) with Q on the rim: t = (F.d + sqrt((F.d)^2 + |d|^2 (R^2 - |F|^2))) / (R^2 - |F|^2).
        const double dx = gx - focal_, dy = gy;
        const double fd = focal_ * dx;
        const double c = kHalfSide * kHalfSide - focal_ * focal_;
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
