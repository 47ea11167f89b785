// Span filling and blending: scalar forms for any processor, SSE2 forms for
// the long runs of a shape's interior.
#include "span_ops.hpp"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tivolda::flash::raster {

namespace {

#if defined(__SSE2__)
// Each 16-bit lane divided by 255, rounded (lanes hold products up to 255 * 255).
inline __m128i Div255_16(__m128i v) {
  v = _mm_add_epi16(v, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}

// dst * inv / 255 + src for four pixels, inv the 16-bit lanes of (255 - source alpha).
inline __m128i Over4(__m128i dst, __m128i src, __m128i inv_lo, __m128i inv_hi) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = Div255_16(_mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), inv_lo));
  const __m128i hi = Div255_16(_mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), inv_hi));
  return _mm_add_epi8(_mm_packus_epi16(lo, hi), src);
}

// The lanes of 255 - alpha for two pixels given as 16-bit lanes.
inline __m128i Inverse_Alpha(__m128i px16) {
  const __m128i a = _mm_shufflelo_epi16(_mm_shufflehi_epi16(px16, 0xFF), 0xFF);
  return _mm_sub_epi16(_mm_set1_epi16(255), a);
}
#endif

}  // namespace

void Fill(std::uint32_t* dst, int n, std::uint32_t argb) {
  if (n <= 0) return;
#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
  // Long runs: the processor's string store writes whole cache lines.
  if (n >= 1024) {
    __asm__ volatile("rep stosl" : "+D"(dst), "+c"(n) : "a"(argb) : "memory");
    return;
  }
#endif
#if defined(__SSE2__)
  if (n >= 8) {
    // An unaligned store at each end and aligned ones between (they may overlap the ends).
    const __m128i v = _mm_set1_epi32(static_cast<int>(argb));
    std::uint32_t* const end = dst + n;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 4), v);
    auto* p = reinterpret_cast<std::uint32_t*>((reinterpret_cast<std::uintptr_t>(dst) + 16) & ~std::uintptr_t{15});
    for (; p + 16 <= end; p += 16) {
      _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
      _mm_store_si128(reinterpret_cast<__m128i*>(p + 4), v);
      _mm_store_si128(reinterpret_cast<__m128i*>(p + 8), v);
      _mm_store_si128(reinterpret_cast<__m128i*>(p + 12), v);
    }
    for (; p + 4 <= end; p += 4) _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
    return;
  }
#endif
  for (int i = 0; i < n; ++i) dst[i] = argb;
}

void Blend_Solid(std::uint32_t* dst, int n, std::uint32_t argb, int coverage, const std::uint8_t* mask) {
  if (n <= 0 || coverage <= 0 || argb == 0) return;
  const std::uint32_t color = coverage >= 255 ? argb : Scale(argb, static_cast<std::uint32_t>(coverage));
  if (mask != nullptr) {
    for (int i = 0; i < n; ++i)
      if (mask[i] != 0) dst[i] = Over(dst[i], mask[i] == 255 ? color : Scale(color, mask[i]));
    return;
  }
  if ((color >> 24) == 255) {
    Fill(dst, n, color);
    return;
  }
  int i = 0;
#if defined(__SSE2__)
  const __m128i src = _mm_set1_epi32(static_cast<int>(color));
  const __m128i inv = _mm_set1_epi16(static_cast<short>(255 - (color >> 24)));
  for (; i + 4 <= n; i += 4) {
    __m128i* p = reinterpret_cast<__m128i*>(dst + i);
    _mm_storeu_si128(p, Over4(_mm_loadu_si128(p), src, inv, inv));
  }
#endif
  const std::uint32_t inverse = 255 - (color >> 24);
  for (; i < n; ++i) dst[i] = color + Scale(dst[i], inverse);
}

void Blend_Row(std::uint32_t* dst, const std::uint32_t* src, int n, int coverage, const std::uint8_t* mask) {
  if (n <= 0 || coverage <= 0) return;
  if (mask != nullptr || coverage < 255) {
    for (int i = 0; i < n; ++i) {
      std::uint32_t k = static_cast<std::uint32_t>(coverage);
      if (mask != nullptr) k = Div255(k * mask[i]);
      if (k == 0) continue;
      dst[i] = Over(dst[i], k >= 255 ? src[i] : Scale(src[i], k));
    }
    return;
  }
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i alpha = _mm_srli_epi32(s, 24);
    __m128i* p = reinterpret_cast<__m128i*>(dst + i);
    // All four opaque: a copy; all four clear: nothing.
    const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)));
    if (opaque == 0xFFFF) {
      _mm_storeu_si128(p, s);
      continue;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) continue;
    const __m128i inv_lo = Inverse_Alpha(_mm_unpacklo_epi8(s, zero));
    const __m128i inv_hi = Inverse_Alpha(_mm_unpackhi_epi8(s, zero));
    _mm_storeu_si128(p, Over4(_mm_loadu_si128(p), s, inv_lo, inv_hi));
  }
#endif
  for (; i < n; ++i) {
    const std::uint32_t a = src[i] >> 24;
    if (a == 255)
      dst[i] = src[i];
    else if (src[i] != 0)
      dst[i] = src[i] + Scale(dst[i], 255 - a);
  }
}

void Blend_Solid_Varying(std::uint32_t* dst, int n, std::uint32_t argb, const std::uint8_t* coverage,
                         const std::uint8_t* mask) {
  const bool opaque = (argb >> 24) == 255;
  int i = 0;
#if defined(__SSE2__)
  if (mask == nullptr) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i color = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(argb)), zero);  // two pixels, 16-bit lanes
    for (; i + 4 <= n; i += 4) {
      // The coverage of each pixel in all four lanes of its colour.
      std::uint32_t k4;
      std::memcpy(&k4, coverage + i, 4);
      if (k4 == 0) continue;
      const __m128i k8 = _mm_cvtsi32_si128(static_cast<int>(k4));
      const __m128i k16 = _mm_unpacklo_epi8(_mm_unpacklo_epi8(k8, k8), zero);  // k0 k0 k1 k1 k2 k2 k3 k3
      // k0 in the four lanes of pixel 0 and k1 in those of pixel 1; k2, k3 likewise.
      const __m128i k_lo = _mm_unpacklo_epi16(k16, k16), k_hi = _mm_unpackhi_epi16(k16, k16);
      const __m128i s_lo = Div255_16(_mm_mullo_epi16(color, k_lo));
      const __m128i s_hi = Div255_16(_mm_mullo_epi16(color, k_hi));
      __m128i* p = reinterpret_cast<__m128i*>(dst + i);
      const __m128i d = _mm_loadu_si128(p);
      const __m128i lo = _mm_add_epi16(s_lo, Div255_16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), Inverse_Alpha(s_lo))));
      const __m128i hi = _mm_add_epi16(s_hi, Div255_16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), Inverse_Alpha(s_hi))));
      _mm_storeu_si128(p, _mm_packus_epi16(lo, hi));
    }
  }
#endif
  for (; i < n; ++i) {
    std::uint32_t k = coverage[i];
    if (mask != nullptr) k = Div255(k * mask[i]);
    if (k == 0) continue;
    if (k == 255 && opaque) dst[i] = argb;
    else dst[i] = Over(dst[i], k == 255 ? argb : Scale(argb, k));
  }
}

void Blend_Row_Varying(std::uint32_t* dst, const std::uint32_t* src, int n, const std::uint8_t* coverage,
                       const std::uint8_t* mask) {
  for (int i = 0; i < n; ++i) {
    std::uint32_t k = coverage[i];
    if (mask != nullptr) k = Div255(k * mask[i]);
    if (k == 0) continue;
    dst[i] = Over(dst[i], k == 255 ? src[i] : Scale(src[i], k));
  }
}

}  // namespace tivolda::flash::raster
