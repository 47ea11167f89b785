// Bitmap paints: each pixel centre mapped back into the bitmap (its pixels
// 20 units apart in the fill's matrix), repeating or clipped (the edge
// pixels extended), sampled nearest or bilinear, then through the colour
// transform pixel by pixel.
#include <cmath>

#include "paint.hpp"
#include "span_ops.hpp"

namespace tivolda::flash::raster {

namespace {

constexpr double kUnitsPerPixel = 20;
constexpr std::int64_t kFraction = 1 << 16;  // 16.16 fixed point steps through the bitmap

int Wrap(std::int64_t v, int size) {
  const std::int64_t m = v % size;
  return static_cast<int>(m < 0 ? m + size : m);
}

int Clamp(std::int64_t v, int size) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, size - 1)); }

// The colour transform on a premultiplied pixel.
class Pixel_Transform {
 public:
  explicit Pixel_Transform(const Color_Transform& ct) : ct_(ct) {
    identity_ = ct.identity();
    bool scale_only = true;
    for (int i = 0; i < 4; ++i) scale_only = scale_only && ct.add[i] == 0 && ct.mult[i] >= 0 && ct.mult[i] <= 256;
    scale_only_ = scale_only;
  }
  bool identity() const { return identity_; }
  std::uint32_t operator()(std::uint32_t p) const {
    if (scale_only_) {
      // Straight c * m / 256 times alpha * ma / 256 equals the premultiplied c * m * ma / 65536.
      const auto ch = [&](int shift, int i) {
        const std::uint32_t v = (p >> shift) & 0xFF;
        return ((v * static_cast<std::uint32_t>(ct_.mult[i] * ct_.mult[3])) >> 16) << shift;
      };
      return ((((p >> 24) * static_cast<std::uint32_t>(ct_.mult[3])) >> 8) << 24) | ch(16, 0) | ch(8, 1) | ch(0, 2);
    }
    const std::uint32_t a = p >> 24;
    const auto straight = [a](std::uint32_t v) {
      return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (v * 255 + a / 2) / a));
    };
    const Rgba c{straight((p >> 16) & 0xFF), straight((p >> 8) & 0xFF), straight(p & 0xFF),
                 static_cast<std::uint8_t>(a)};
    return Premultiplied(ct_.Apply(c));
  }

 private:
  Color_Transform ct_;
  bool identity_ = true, scale_only_ = false;
};

class Bitmap_Paint final : public Paint {
 public:
  Bitmap_Paint(const Fill_Style& fill, const Bitmap& bitmap, const Matrix& to_device, const Color_Transform& color)
      : bitmap_(bitmap), repeat_(fill.repeat), smooth_(fill.smooth), transform_(color) {
    cost_ = smooth_ ? 12 : 5;
    const Matrix pixels{kUnitsPerPixel, 0, 0, kUnitsPerPixel, 0, 0};
    inverse_ = Matrix::Then(Matrix::Then(pixels, fill.matrix), to_device).Inverted();
    // Steps beyond what 16.16 fixed point holds would wrap: such a fill shows one pixel stretched.
    const double limit = 1e9;
    valid_ = std::abs(inverse_.a) < limit && std::abs(inverse_.b) < limit && std::abs(inverse_.c) < limit &&
             std::abs(inverse_.d) < limit && std::abs(inverse_.tx) < limit && std::abs(inverse_.ty) < limit;
  }

  void Shade(int x, int y, int n, std::uint32_t* out) const override {
    if (!valid_) {
      for (int i = 0; i < n; ++i) out[i] = 0;
      return;
    }
    const Point start = inverse_.Apply({x + 0.5, y + 0.5});
    const double offset = smooth_ ? 0.5 : 0;
    std::int64_t u = Fixed(start.x - offset), v = Fixed(start.y - offset);
    const std::int64_t du = Fixed(inverse_.a), dv = Fixed(inverse_.b);
    const int w = bitmap_.width, h = bitmap_.height;
    const auto column = [&](std::int64_t i) { return repeat_ ? Wrap(i, w) : Clamp(i, w); };
    const auto row = [&](std::int64_t i) { return repeat_ ? Wrap(i, h) : Clamp(i, h); };
    for (int i = 0; i < n; ++i, u += du, v += dv) {
      const std::int64_t iu = u >> 16, iv = v >> 16;
      if (!smooth_) {
        out[i] = bitmap_.at(column(iu), row(iv));
        continue;
      }
      const auto fu = static_cast<std::uint32_t>((u >> 8) & 0xFF), fv = static_cast<std::uint32_t>((v >> 8) & 0xFF);
      const int x0 = column(iu), x1 = column(iu + 1), y0 = row(iv), y1 = row(iv + 1);
      out[i] = Lerp(Lerp(bitmap_.at(x0, y0), bitmap_.at(x1, y0), fu), Lerp(bitmap_.at(x0, y1), bitmap_.at(x1, y1), fu),
                    fv);
    }
    if (!transform_.identity())
      for (int i = 0; i < n; ++i) out[i] = transform_(out[i]);
  }

 private:
  static std::int64_t Fixed(double v) { return static_cast<std::int64_t>(std::floor(v * kFraction)); }
  // a + (b - a) * f / 256, per channel.
  static std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    if (f == 0 || a == b) return a;
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f)) & 0xFF00FF00u;
    return rb | ag;
  }

  const Bitmap& bitmap_;
  bool repeat_, smooth_;
  Pixel_Transform transform_;
  Matrix inverse_;
  bool valid_ = true;
};

}  // namespace

std::unique_ptr<Paint> Make_Bitmap_Paint(const Fill_Style& fill, const Bitmap& bitmap, const Matrix& to_device,
                                         const Color_Transform& color) {
  return std::make_unique<Bitmap_Paint>(fill, bitmap, to_device, color);
}

}  // namespace tivolda::flash::raster
