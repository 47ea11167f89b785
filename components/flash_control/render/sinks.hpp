// Where scan conversion's coverage goes: painted into a surface (a style
// group's fills meeting at shared edges without a seam, lines one over the
// other), or added into a coverage mask.
#pragma once

#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "paint.hpp"
#include "span_ops.hpp"
#include "scan_converter.hpp"
#include "work_budget.hpp"

namespace tivolda::flash::raster {

class Paint_Sink {
 public:
  // Fills of one group: the styles of an edge pixel share it by their coverage, as the
  // pieces of one picture. Lines: each drawn over what is there.
  enum class Mode { Fills, Lines };
  Paint_Sink(Surface& surface, const Coverage_Mask* mask, const std::vector<const Paint*>& paints, Mode mode,
             Work_Budget& budget)
      : surface_(surface), mask_(mask), paints_(paints), mode_(mode), budget_(budget) {}

  void Span(int y, int x0, int x1, const Fragment* f, std::size_t n);
  void Run(int y, int x, int n, std::uint32_t style, const std::uint8_t* coverage);
  void Pixel(int y, int x, const Fragment* f, std::size_t n);
  bool Go_On() const { return budget_.left > 0; }

 private:
  const std::uint8_t* Mask_Row(int y, int x) const;
  Surface& surface_;
  const Coverage_Mask* mask_;
  const std::vector<const Paint*>& paints_;
  Mode mode_;
  Work_Budget& budget_;
  std::vector<std::uint32_t> row_;
};

class Mask_Sink {
 public:
  Mask_Sink(Coverage_Mask& mask, Work_Budget& budget) : mask_(mask), budget_(budget) {}
  void Span(int y, int x0, int x1, const Fragment* f, std::size_t n);
  void Run(int y, int x, int n, std::uint32_t style, const std::uint8_t* coverage);
  void Pixel(int y, int x, const Fragment* f, std::size_t n) { Span(y, x, x + 1, f, n); }
  bool Go_On() const { return budget_.left > 0; }

 private:
  void Grow(int x0, int y, int x1);
  Coverage_Mask& mask_;
  Work_Budget& budget_;
};

// The hot paths, inline in the converter's loop.

inline const std::uint8_t* Paint_Sink::Mask_Row(int y, int x) const {
  if (mask_ == nullptr) return nullptr;
  return mask_->alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(mask_->width) +
         static_cast<std::size_t>(x);
}

inline void Paint_Sink::Span(int y, int x0, int x1, const Fragment* f, std::size_t n) {
  const int count = x1 - x0;
  std::uint32_t* dst = surface_.row(y) + x0;
  const std::uint8_t* mask = Mask_Row(y, x0);
  for (std::size_t i = 0; i < n; ++i) {
    const Paint* paint = f[i].style < paints_.size() ? paints_[f[i].style] : nullptr;
    if (paint == nullptr) continue;
    budget_.left -= count * paint->cost();
    if (paint->solid()) {
      Blend_Solid(dst, count, paint->color(), f[i].coverage, mask);
    } else {
      if (row_.size() < static_cast<std::size_t>(count)) row_.resize(static_cast<std::size_t>(count));
      paint->Shade(x0, y, count, row_.data());
      Blend_Row(dst, row_.data(), count, f[i].coverage, mask);
    }
  }
}

inline void Paint_Sink::Run(int y, int x, int n, std::uint32_t style, const std::uint8_t* coverage) {
  const Paint* paint = style < paints_.size() ? paints_[style] : nullptr;
  if (paint == nullptr) return;
  budget_.left -= n * paint->cost();
  std::uint32_t* dst = surface_.row(y) + x;
  const std::uint8_t* mask = Mask_Row(y, x);
#if defined(__SSE2__)
  // The edge is likely near here on the next row: have its pixels on their way.
  if (y + 1 < surface_.height()) _mm_prefetch(reinterpret_cast<const char*>(dst + surface_.width()), _MM_HINT_T0);
#endif
  if (paint->solid()) {
    Blend_Solid_Varying(dst, n, paint->color(), coverage, mask);
    return;
  }
  if (row_.size() < static_cast<std::size_t>(n)) row_.resize(static_cast<std::size_t>(n));
  paint->Shade(x, y, n, row_.data());
  Blend_Row_Varying(dst, row_.data(), n, coverage, mask);
}

}  // namespace tivolda::flash::raster
