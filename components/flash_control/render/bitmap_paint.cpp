// Bitmap paints: each pixel centre mapped back into the bitmap (its pixels
// 20 units apart in the fill's matrix), repeating or clipped (the edge
// pixels extended), sampled nearest or bilinear, then through the colour
// transform pixel by pixel.
#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "paint.hpp"
#include "span_ops.hpp"

namespace tivolda::flash::raster {

namespace {

constexpr double kUnitsPerPixel = 20;
constexpr std::int64_t kFraction = 1 << 16;  // 16.16 fixed point steps through the bitmap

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
    const double offset = smooth_ ? 0.5 : 0;  // bilinear weights are taken between pixel centres
    const std::int64_t u = Fixed(start.x - offset), v = Fixed(start.y - offset);
    const std::int64_t du = Fixed(inverse_.a), dv = Fixed(inverse_.b);
    if (du == kFraction && dv == 0 && (u & 0xFFFF) == 0 && (v & 0xFFFF) == 0) {
      // Drawn at its own size on whole pixels (smoothed or not, every sample is one pixel): copied.
      Copy(u >> 16, v >> 16, n, out);
    } else if (repeat_) {
      if (smooth_) Sample_Repeating<true>(u, v, du, dv, n, out);
      else Sample_Repeating<false>(u, v, du, dv, n, out);
    } else {
      if (smooth_) Sample_Clamped<true>(u, v, du, dv, n, out);
      else Sample_Clamped<false>(u, v, du, dv, n, out);
    }
    if (!transform_.identity())
      for (int i = 0; i < n; ++i) out[i] = transform_(out[i]);
  }

 private:
  static std::int64_t Fixed(double v) { return static_cast<std::int64_t>(std::floor(v * kFraction)); }
  static std::int64_t Modulo(std::int64_t v, std::int64_t m) {
    const std::int64_t r = v % m;
    return r < 0 ? r + m : r;
  }
  // a + (b - a) * f / 256, per channel.
  static std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f)) & 0xFF00FF00u;
    return rb | ag;
  }
  // The four pixels around a position weighted by its fractions (0..255 of 256), without branches.
  static std::uint32_t Bilinear(const std::uint32_t* r0, const std::uint32_t* r1, int x0, int x1, std::uint32_t fu,
                                std::uint32_t fv) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(r0[x0])), _mm_cvtsi32_si128(static_cast<int>(r0[x1]))),
        zero);
    const __m128i bottom = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(r1[x0])), _mm_cvtsi32_si128(static_cast<int>(r1[x1]))),
        zero);
    const __m128i wv = _mm_set1_epi16(static_cast<short>(fv)), wv1 = _mm_set1_epi16(static_cast<short>(256 - fv));
    // Down first (both columns at once), then across.
    const __m128i column = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wv1), _mm_mullo_epi16(bottom, wv)), 8);
    const __m128i wu = _mm_set_epi16(static_cast<short>(fu), static_cast<short>(fu), static_cast<short>(fu),
                                     static_cast<short>(fu), static_cast<short>(256 - fu), static_cast<short>(256 - fu),
                                     static_cast<short>(256 - fu), static_cast<short>(256 - fu));
    const __m128i weighted = _mm_mullo_epi16(column, wu);
    const __m128i sum = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
#else
    return Lerp(Lerp(r0[x0], r0[x1], fu), Lerp(r1[x0], r1[x1], fu), fv);
#endif
  }
  const std::uint32_t* Row(int y) const {
    return bitmap_.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap_.width);
  }
  template <bool kSmooth>
  std::uint32_t Sample(int x0, int x1, int y0, int y1, std::uint32_t fu, std::uint32_t fv) const {
    if (!kSmooth) return Row(y0)[x0];
    return Bilinear(Row(y0), Row(y1), x0, x1, fu, fv);
  }

  // Repeating: the position kept within one copy of the bitmap as it steps (32-bit arithmetic).
  template <bool kSmooth>
  void Sample_Repeating(std::int64_t u64, std::int64_t v64, std::int64_t du64, std::int64_t dv64, int n,
                        std::uint32_t* out) const {
    const int w = bitmap_.width, h = bitmap_.height;
    const std::int64_t wide = std::int64_t{w} << 16, high = std::int64_t{h} << 16;
    auto u = static_cast<std::int32_t>(Modulo(u64, wide)), v = static_cast<std::int32_t>(Modulo(v64, high));
    const auto du = static_cast<std::int32_t>(du64 % wide), dv = static_cast<std::int32_t>(dv64 % high);
    const auto W = static_cast<std::int32_t>(wide), H = static_cast<std::int32_t>(high);
    for (int i = 0; i < n; ++i) {
      const int x0 = u >> 16, y0 = v >> 16;
      const int x1 = x0 + 1 == w ? 0 : x0 + 1, y1 = y0 + 1 == h ? 0 : y0 + 1;
      out[i] = Sample<kSmooth>(x0, x1, y0, y1, static_cast<std::uint32_t>(u >> 8) & 0xFF,
                               static_cast<std::uint32_t>(v >> 8) & 0xFF);
      u += du;
      if (u >= W) u -= W;
      else if (u < 0) u += W;
      v += dv;
      if (v >= H) v -= H;
      else if (v < 0) v += H;
    }
  }

  void Copy(std::int64_t x, std::int64_t y, int n, std::uint32_t* out) const {
    const int w = bitmap_.width, h = bitmap_.height;
    const std::uint32_t* row = Row(repeat_ ? static_cast<int>(Modulo(y, h)) : Clamp(y, h));
    for (int i = 0; i < n;) {
      const int column = repeat_ ? static_cast<int>(Modulo(x + i, w)) : Clamp(x + i, w);
      // A run of the bitmap's own pixels, or one edge pixel where the position lies outside.
      const int count = repeat_ || x + i == column ? std::min(n - i, w - column) : 1;
      std::copy(row + column, row + column + count, out + i);
      i += count;
    }
  }

  // Clipped: positions outside take the nearest edge pixel.
  template <bool kSmooth>
  void Sample_Clamped(std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv, int n,
                      std::uint32_t* out) const {
    const int w = bitmap_.width, h = bitmap_.height;
    for (int i = 0; i < n; ++i, u += du, v += dv) {
      const std::int64_t iu = u >> 16, iv = v >> 16;
      const int x0 = Clamp(iu, w), x1 = Clamp(iu + 1, w), y0 = Clamp(iv, h), y1 = Clamp(iv + 1, h);
      out[i] = Sample<kSmooth>(x0, x1, y0, y1, static_cast<std::uint32_t>(u >> 8) & 0xFF,
                               static_cast<std::uint32_t>(v >> 8) & 0xFF);
    }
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
