// The filter stack (see filters.hpp): each filter's device sizes, its reach,
// Flash's size limit, and the pass of its kind.
#include "filters.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "filter_passes.hpp"

namespace tivolda::flash {
namespace {

using Kind = Filter::Kind;

constexpr double kMaxFilterBlur = 255;        // the filter's own pixels, as Flash bounds it
constexpr double kMaxDistance = 100000;       // the filter's own pixels
constexpr double kMaxOffset = 1 << 20;        // device pixels: far beyond any layer
constexpr int kMaxResultSide = 8191;          // Flash's limit on a filter's picture
constexpr std::int64_t kMaxResultPixels = 16777215;

bool Blurs(Kind k) { return k != Kind::Convolution && k != Kind::Color_Matrix; }
bool Moves(Kind k) {
  return k == Kind::Drop_Shadow || k == Kind::Bevel || k == Kind::Gradient_Glow || k == Kind::Gradient_Bevel;
}
bool Two_Sided(Kind k) { return k == Kind::Bevel || k == Kind::Gradient_Bevel; }
bool Has_Top(Kind k) { return Two_Sided(k) || k == Kind::Gradient_Glow; }

bool Within_Limit(const Pixel_Rect& r) {
  const std::int64_t w = r.x1 - r.x0, h = r.y1 - r.y0;
  return w <= kMaxResultSide && h <= kMaxResultSide && w * h <= kMaxResultPixels;
}

}  // namespace

double Finite_In(double v, double lo, double hi, double otherwise) {
  return std::isnan(v) ? otherwise : std::clamp(v, lo, hi);
}

Device_Filter Device_Of(const Filter& filter, double scale_x, double scale_y) {
  const double sx = Finite_In(std::fabs(scale_x), 0, 1e6, 1), sy = Finite_In(std::fabs(scale_y), 0, 1e6, 1);
  Device_Filter d;
  if (Blurs(filter.kind)) {
    d.across = Box_Kernel::Of_Width(Finite_In(filter.blur_x, 0, kMaxFilterBlur, 0) * sx);
    d.down = Box_Kernel::Of_Width(Finite_In(filter.blur_y, 0, kMaxFilterBlur, 0) * sy);
    d.passes = std::clamp(filter.passes, 0, Device_Filter::kMaxPasses);
  }
  if (Moves(filter.kind)) {
    const double distance = Finite_In(filter.distance, -kMaxDistance, kMaxDistance, 0);
    const double angle = Finite_In(filter.angle, -1e6, 1e6, 0);
    d.offset_x = static_cast<int>(std::lround(Finite_In(distance * std::cos(angle) * sx, -kMaxOffset, kMaxOffset, 0)));
    d.offset_y = static_cast<int>(std::lround(Finite_In(distance * std::sin(angle) * sy, -kMaxOffset, kMaxOffset, 0)));
  }
  d.strength = static_cast<std::uint32_t>(std::lround(Finite_In(filter.strength, 0, 255, 0) * 256));
  d.side = filter.inner                               ? Device_Filter::Side::Inner
           : filter.on_top && Has_Top(filter.kind) ? Device_Filter::Side::Full
                                                       : Device_Filter::Side::Outer;
  return d;
}

Filter_Margins Filter_Reach(const Filter& filter, double scale_x, double scale_y) {
  const Device_Filter d = Device_Of(filter, scale_x, scale_y);
  const int bx = d.blur_reach_x(), by = d.blur_reach_y(), ox = d.offset_x, oy = d.offset_y;
  switch (filter.kind) {
    case Kind::Blur:
      return {bx, by, bx, by};
    case Kind::Drop_Shadow:
    case Kind::Glow:
    case Kind::Gradient_Glow:
      if (d.side == Device_Filter::Side::Inner) return {};
      return {std::max(0, bx - ox), std::max(0, by - oy), std::max(0, bx + ox), std::max(0, by + oy)};
    case Kind::Bevel:
    case Kind::Gradient_Bevel:
      if (d.side == Device_Filter::Side::Inner) return {};
      return {bx + std::abs(ox), by + std::abs(oy), bx + std::abs(ox), by + std::abs(oy)};
    case Kind::Convolution:
    case Kind::Color_Matrix:
      break;
  }
  return {};
}

Filter_Margins Filters_Reach(const std::vector<Filter>& filters, double scale_x, double scale_y) {
  Filter_Margins total;
  for (const Filter& f : filters) {
    const Filter_Margins m = Filter_Reach(f, scale_x, scale_y);
    total = {total.left + m.left, total.top + m.top, total.right + m.right, total.bottom + m.bottom};
  }
  return total;
}

Pixel_Rect Grown(const Pixel_Rect& area, const Filter_Margins& m) {
  return {area.x0 - m.left, area.y0 - m.top, area.x1 + m.right, area.y1 + m.bottom};
}

void Apply_Filters(Surface& layer, Pixel_Rect& area, const std::vector<Filter>& filters, double scale_x,
                   double scale_y) {
  area = area.Intersect(layer.area());
  for (const Filter& filter : filters) {
    if (area.empty()) {
      area = {};
      return;
    }
    const Device_Filter d = Device_Of(filter, scale_x, scale_y);
    const Pixel_Rect result = Grown(area, Filter_Reach(filter, scale_x, scale_y));
    const Pixel_Rect work = Grown(area, {d.blur_reach_x(), d.blur_reach_y(), d.blur_reach_x(), d.blur_reach_y()});
    if (!Within_Limit(result) || !Within_Limit(work)) continue;
    const Pixel_Rect out = result.Intersect(layer.area());
    switch (filter.kind) {
      case Kind::Blur:
        area = Blur_Layer(layer, area, d.across, d.down, d.passes);
        continue;
      case Kind::Convolution:
        Apply_Convolution(layer, area, filter);
        continue;
      case Kind::Color_Matrix:
        Apply_Color_Matrix(layer, area, filter);
        continue;
      case Kind::Drop_Shadow:
      case Kind::Glow:
      case Kind::Bevel:
      case Kind::Gradient_Glow:
      case Kind::Gradient_Bevel:
        Apply_Alpha_Effect(layer, area, out, filter, d);
        area = out;
        continue;
    }
  }
  if (area.empty()) area = {};
}

}  // namespace tivolda::flash
