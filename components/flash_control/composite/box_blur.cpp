// Box blurs by running sums (see box_blur.hpp). One pass of a kernel with
// radius r and end weight e gives
//   out[i] = (16 * sum(in[i-r .. i+r]) + e * (in[i-r-1] + in[i+r+1])) / (16 * (2r + 1) + 2e)
// rounded. The sum is kept per column while the rows go by, so the cost does
// not grow with the width of the box; across is done the same way down the
// transposed plane. The division is a multiply by the reciprocal; it never
// rounds above the exact value, so no channel outgrows its alpha.
#include "box_blur.hpp"

#include <algorithm>
#include <cmath>

#include "pixel_math.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tivolda::flash {
namespace {

std::uint32_t Total(const Box_Kernel& k) {
  return 16u * (2u * static_cast<std::uint32_t>(k.radius) + 1u) + 2u * static_cast<std::uint32_t>(k.edge);
}

// One pass down the plane's columns into `out`: a running sum per column,
// eight columns at a time where SSE2 is there.
class Down_Pass {
 public:
  Down_Pass(const Box_Kernel& k, int width)
      : r_(k.radius), edge_(static_cast<std::uint32_t>(k.edge)), half_(Total(k) / 2),
        reciprocal_(static_cast<std::uint32_t>((std::uint64_t{1} << 32) / Total(k))),
        sums_(static_cast<std::size_t>(width)), zeros_(static_cast<std::size_t>(width)) {}

  void Run(const Plane& in, Plane& out) {
    const int w = in.width, h = in.height;
    const auto row = [&](int y) { return y >= 0 && y < h ? in.row(y) : zeros_.data(); };
    std::fill(sums_.begin(), sums_.end(), 0u);
    for (int y = 0; y <= r_ && y < h; ++y) {
      const std::uint8_t* v = in.row(y);
      for (int x = 0; x < w; ++x) sums_[static_cast<std::size_t>(x)] += v[x];
    }
    for (int y = 0; y < h; ++y) {
      const std::uint8_t *above = row(y - r_ - 1), *below = row(y + r_ + 1), *leaving = row(y - r_);
      std::uint8_t* o = out.row(y);
      int x = 0;
#if defined(__SSE2__)
      for (; x + 8 <= w; x += 8) Eight(above + x, below + x, leaving + x, sums_.data() + x, o + x);
#endif
      for (; x < w; ++x) {
        std::uint32_t& s = sums_[static_cast<std::size_t>(x)];
        const std::uint32_t acc = 16u * s + edge_ * (std::uint32_t{above[x]} + below[x]) + half_;
        o[x] = static_cast<std::uint8_t>((std::uint64_t{acc} * reciprocal_) >> 32);
        s = s + below[x] - leaving[x];
      }
    }
  }

 private:
#if defined(__SSE2__)
  // The high halves of each 32-bit lane times the reciprocal: the scalar division, four lanes at once.
  __m128i Divided(__m128i acc) const {
    const __m128i r = _mm_set1_epi32(static_cast<int>(reciprocal_));
    const __m128i even = _mm_srli_epi64(_mm_mul_epu32(acc, r), 32);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(acc, 32), r);
    return _mm_or_si128(even, _mm_and_si128(odd, _mm_set_epi32(-1, 0, -1, 0)));
  }

  void Eight(const std::uint8_t* above, const std::uint8_t* below, const std::uint8_t* leaving, std::uint32_t* sums,
             std::uint8_t* out) const {
    const __m128i zero = _mm_setzero_si128();
    const auto load8 = [&](const std::uint8_t* p) {
      return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    };
    const __m128i in16 = load8(below), out16 = load8(leaving);
    const __m128i edge16 = _mm_mullo_epi16(_mm_add_epi16(load8(above), in16), _mm_set1_epi16(static_cast<short>(edge_)));
    __m128i* s = reinterpret_cast<__m128i*>(sums);
    const __m128i s_lo = _mm_loadu_si128(s), s_hi = _mm_loadu_si128(s + 1);
    const __m128i half = _mm_set1_epi32(static_cast<int>(half_));
    const __m128i acc_lo = _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(s_lo, 4), _mm_unpacklo_epi16(edge16, zero)), half);
    const __m128i acc_hi = _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(s_hi, 4), _mm_unpackhi_epi16(edge16, zero)), half);
    const __m128i q = _mm_packs_epi32(Divided(acc_lo), Divided(acc_hi));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(q, q));
    const __m128i change = _mm_sub_epi16(in16, out16);  // -255..255, widened with its sign
    const __m128i sign = _mm_srai_epi16(change, 15);
    _mm_storeu_si128(s, _mm_add_epi32(s_lo, _mm_unpacklo_epi16(change, sign)));
    _mm_storeu_si128(s + 1, _mm_add_epi32(s_hi, _mm_unpackhi_epi16(change, sign)));
  }
#endif

  int r_;
  std::uint32_t edge_, half_, reciprocal_;
  std::vector<std::uint32_t> sums_;
  std::vector<std::uint8_t> zeros_;
};

// `passes` passes down the plane, `spare` (of the same size) taking turns with it.
void Down_Passes(Plane& plane, Plane& spare, const Box_Kernel& k, int passes) {
  Down_Pass pass(k, plane.width);
  for (int p = 0; p < passes; ++p) {
    pass.Run(plane, spare);
    std::swap(plane.values, spare.values);
  }
}

// out.row(out_y0 + x)[y - y0] = in.row(y)[x] for the rows y0..y1 of `in`; eight by eight where SSE2 is there.
void Transpose(const Plane& in, int y0, int y1, Plane& out, int out_y0) {
  const int w = in.width;
  int by = y0;
#if defined(__SSE2__)
  for (; by + 8 <= y1; by += 8) {
    int bx = 0;
    for (; bx + 8 <= w; bx += 8) {
      __m128i r[8];
      for (int i = 0; i < 8; ++i) r[i] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in.row(by + i) + bx));
      const __m128i t0 = _mm_unpacklo_epi8(r[0], r[1]), t1 = _mm_unpacklo_epi8(r[2], r[3]);
      const __m128i t2 = _mm_unpacklo_epi8(r[4], r[5]), t3 = _mm_unpacklo_epi8(r[6], r[7]);
      const __m128i u0 = _mm_unpacklo_epi16(t0, t1), u1 = _mm_unpackhi_epi16(t0, t1);
      const __m128i u2 = _mm_unpacklo_epi16(t2, t3), u3 = _mm_unpackhi_epi16(t2, t3);
      const __m128i v[4] = {_mm_unpacklo_epi32(u0, u2), _mm_unpackhi_epi32(u0, u2), _mm_unpacklo_epi32(u1, u3),
                            _mm_unpackhi_epi32(u1, u3)};
      for (int i = 0; i < 4; ++i) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out.row(out_y0 + bx + 2 * i) + (by - y0)), v[i]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out.row(out_y0 + bx + 2 * i + 1) + (by - y0)),
                         _mm_srli_si128(v[i], 8));
      }
    }
    for (int y = by; y < by + 8; ++y)
      for (int x = bx; x < w; ++x) out.row(out_y0 + x)[y - y0] = in.row(y)[x];
  }
#endif
  for (int y = by; y < y1; ++y)
    for (int x = 0; x < w; ++x) out.row(out_y0 + x)[y - y0] = in.row(y)[x];
}

}  // namespace

Box_Kernel Box_Kernel::Of_Width(double width) {
  if (!(width > 1)) return {};  // also NaN
  const double half = (std::min(width, kMaxWidth) - 1) / 2;
  Box_Kernel k;
  k.radius = static_cast<int>(std::floor(half));
  k.edge = static_cast<int>(std::lround((half - k.radius) * 16));
  if (k.edge == 16) {
    ++k.radius;
    k.edge = 0;
  }
  return k;
}

void Box_Blur(Plane& plane, Box_Kernel across, Box_Kernel down, int passes, int content_y0, int content_y1) {
  if (passes <= 0 || plane.width <= 0 || plane.height <= 0) return;
  content_y0 = std::max(0, content_y0);
  content_y1 = std::min(plane.height, content_y1);
  if (!across.identity() && content_y0 < content_y1) {
    // Across is down the transposed rows that hold anything.
    Plane t, spare;
    t.Resize(content_y1 - content_y0, plane.width);
    spare.Resize(t.width, t.height);
    Transpose(plane, content_y0, content_y1, t, 0);
    Down_Passes(t, spare, across, passes);
    Transpose(t, 0, t.height, plane, content_y0);
  }
  if (!down.identity()) {
    Plane spare;
    spare.Resize(plane.width, plane.height);
    Down_Passes(plane, spare, down, passes);
  }
}

Pixel_Rect Blur_Layer(Surface& layer, Pixel_Rect area, Box_Kernel across, Box_Kernel down, int passes) {
  area = area.Intersect(layer.area());
  if (area.empty() || passes <= 0 || (across.identity() && down.identity())) return area;
  const int rx = passes * across.reach(), ry = passes * down.reach();
  const Pixel_Rect work{area.x0 - rx, area.y0 - ry, area.x1 + rx, area.y1 + ry};
  Plane channels[4];
  for (Plane& c : channels) c.Resize(work.x1 - work.x0, work.y1 - work.y0);
  for (int y = area.y0; y < area.y1; ++y) {
    const std::uint32_t* in = layer.row(y) + area.x0;
    std::uint8_t* to[4];
    for (int c = 0; c < 4; ++c) to[c] = channels[c].row(y - work.y0) + (area.x0 - work.x0);
    for (int i = 0; i < area.x1 - area.x0; ++i)
      for (int c = 0; c < 4; ++c) to[c][i] = static_cast<std::uint8_t>(in[i] >> (24 - 8 * c));
  }
  for (Plane& c : channels) Box_Blur(c, across, down, passes, area.y0 - work.y0, area.y1 - work.y0);
  const Pixel_Rect out = work.Intersect(layer.area());
  for (int y = out.y0; y < out.y1; ++y) {
    std::uint32_t* o = layer.row(y) + out.x0;
    const std::uint8_t* from[4];
    for (int c = 0; c < 4; ++c) from[c] = channels[c].row(y - work.y0) + (out.x0 - work.x0);
    for (int i = 0; i < out.x1 - out.x0; ++i) o[i] = pixel::Pack(from[0][i], from[1][i], from[2][i], from[3][i]);
  }
  return out;
}

}  // namespace tivolda::flash
