// Where scan conversion's coverage goes: painted into a surface (a style
// group's fills meeting at shared edges without a seam, lines one over the
// other), or added into a coverage mask.
#pragma once

#include <vector>

#include "paint.hpp"
#include "scan_converter.hpp"
#include "work_budget.hpp"

namespace tivolda::flash::raster {

class Paint_Sink final : public Coverage_Sink {
 public:
  // Fills of one group: the styles of an edge pixel share it by their coverage, as the
  // pieces of one picture. Lines: each drawn over what is there.
  enum class Mode { Fills, Lines };
  Paint_Sink(Surface& surface, const Coverage_Mask* mask, const std::vector<const Paint*>& paints, Mode mode,
             Work_Budget& budget)
      : surface_(surface), mask_(mask), paints_(paints), mode_(mode), budget_(budget) {}

  void Span(int y, int x0, int x1, const Fragment* f, std::size_t n) override;
  void Pixel(int y, int x, const Fragment* f, std::size_t n) override;
  bool Go_On() const override { return budget_.left > 0; }

 private:
  const std::uint8_t* Mask_Row(int y, int x) const;
  Surface& surface_;
  const Coverage_Mask* mask_;
  const std::vector<const Paint*>& paints_;
  Mode mode_;
  Work_Budget& budget_;
  std::vector<std::uint32_t> row_;
};

class Mask_Sink final : public Coverage_Sink {
 public:
  Mask_Sink(Coverage_Mask& mask, Work_Budget& budget) : mask_(mask), budget_(budget) {}
  void Span(int y, int x0, int x1, const Fragment* f, std::size_t n) override;
  void Pixel(int y, int x, const Fragment* f, std::size_t n) override { Span(y, x, x + 1, f, n); }
  bool Go_On() const override { return budget_.left > 0; }

 private:
  Coverage_Mask& mask_;
  Work_Budget& budget_;
};

}  // namespace tivolda::flash::raster
