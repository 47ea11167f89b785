// Where scan conversion's coverage goes: painted into a surface (a style
// group's fills meeting at shared edges without a seam, lines one over the
// other), or added into a coverage mask. Each call covers `rows` rows alike.
#pragma once

#include <vector>

#include "paint.hpp"
#include "scan_converter.hpp"
#include "span_ops.hpp"
#include "work_budget.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tivolda::flash::raster {

class Paint_Sink {
 public:
  // Fills of one group: the styles of an edge pixel share it by their coverage, as the
  // pieces of one picture. Lines: each drawn over what is there.
  enum class Mode { Fills, Lines };
  Paint_Sink(Surface& surface, const Coverage_Mask* mask, const std::vector<const Paint*>& paints, Mode mode,
             Work_Budget& budget)
      : surface_(surface), mask_(mask), paints_(paints), mode_(mode), budget_(budget) {}

  void Span(int y, int rows, int x0, int x1, const Fragment* f, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) Span_One(y, rows, x0, x1, f[i].style, f[i].coverage);
  }
  void Span_One(int y, int rows, int x0, int x1, std::uint32_t style, int coverage);
  void Run(int y, int rows, int x, int n, std::uint32_t style, const std::uint8_t* coverage);
  void Pixel(int y, int rows, int x, const Fragment* f, std::size_t n) {
    for (int r = 0; r < rows; ++r) Pixel(y + r, x, f, n);
  }
  bool Go_On() const { return budget_.left > 0; }

 private:
  const Paint* Paint_Of(std::uint32_t style) const { return style < paints_.size() ? paints_[style] : nullptr; }
  const std::uint8_t* Mask_Row(int y, int x) const {
    if (mask_ == nullptr) return nullptr;
    return mask_->alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(mask_->width) +
           static_cast<std::size_t>(x);
  }
  std::uint32_t* Shaded(const Paint& paint, int x, int y, int n) {
    if (row_.size() < static_cast<std::size_t>(n)) row_.resize(static_cast<std::size_t>(n));
    paint.Shade(x, y, n, row_.data());
    return row_.data();
  }
  void Pixel(int y, int x, const Fragment* f, std::size_t n);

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
  void Span(int y, int rows, int x0, int x1, const Fragment* f, std::size_t n);
  void Span_One(int y, int rows, int x0, int x1, std::uint32_t style, int coverage) {
    const Fragment f{style, coverage};
    Span(y, rows, x0, x1, &f, 1);
  }
  void Run(int y, int rows, int x, int n, std::uint32_t style, const std::uint8_t* coverage);
  void Pixel(int y, int rows, int x, const Fragment* f, std::size_t n) { Span(y, rows, x, x + 1, f, n); }
  bool Go_On() const { return budget_.left > 0; }

 private:
  std::uint8_t* Row(int y) {
    return mask_.alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(mask_.width);
  }
  void Grow(int x0, int y0, int x1, int y1);
  Coverage_Mask& mask_;
  Work_Budget& budget_;
};

// The hot paths, inline in the converter's loop.

inline void Paint_Sink::Span_One(int y, int rows, int x0, int x1, std::uint32_t style, int coverage) {
  const Paint* paint = Paint_Of(style);
  if (paint == nullptr) return;
  const int count = x1 - x0;
  budget_.left -= count * rows * paint->cost();
  for (int r = y; r < y + rows; ++r) {
    std::uint32_t* dst = surface_.row(r) + x0;
    const std::uint8_t* mask = Mask_Row(r, x0);
    if (paint->solid()) {
      const std::uint32_t color = paint->color();
      if (coverage == 255 && mask == nullptr && (color >> 24) == 255) Fill(dst, count, color);
      else Blend_Solid(dst, count, color, coverage, mask);
    } else {
      Blend_Row(dst, Shaded(*paint, x0, r, count), count, coverage, mask);
    }
  }
}

inline void Paint_Sink::Run(int y, int rows, int x, int n, std::uint32_t style, const std::uint8_t* coverage) {
  const Paint* paint = Paint_Of(style);
  if (paint == nullptr) return;
  budget_.left -= n * rows * paint->cost();
  for (int r = y; r < y + rows; ++r) {
    std::uint32_t* dst = surface_.row(r) + x;
    const std::uint8_t* mask = Mask_Row(r, x);
#if defined(__SSE2__)
    // The edge is likely near here on the next row: have its pixels on their way.
    if (r + 1 < surface_.height()) _mm_prefetch(reinterpret_cast<const char*>(dst + surface_.width()), _MM_HINT_T0);
#endif
    if (paint->solid()) {
      if (n == 1 && mask == nullptr) {
        // Most edges cross a row in one pixel.
        const std::uint32_t color = paint->color();
        *dst = coverage[0] == 255 ? Over(*dst, color) : Over(*dst, Scale(color, coverage[0]));
      } else {
        Blend_Solid_Varying(dst, n, paint->color(), coverage, mask);
      }
    } else {
      Blend_Row_Varying(dst, Shaded(*paint, x, r, n), n, coverage, mask);
    }
  }
}

}  // namespace tivolda::flash::raster
