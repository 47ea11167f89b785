// Exact-area scan conversion. Coordinates are 24.8 fixed point after
// clipping: rows above and below the clip are cut away, and what lies left
// of it is projected onto its left side (where it still sets the winding of
// every pixel right of it), what lies right of it is dropped.
#include "scan_converter.hpp"

#include <algorithm>
#include <cmath>

namespace tivolda::flash::raster {

namespace {

constexpr std::int32_t kOne = 256;                 // subpixel steps per pixel
constexpr std::int32_t kFull = kOne * kOne * 2;    // a fully covered pixel in cell units
constexpr std::int32_t kTwice = kFull * 2;

std::int32_t Floor_Div(std::int32_t v) { return v >> 8; }

std::int32_t Fixed(double v) { return static_cast<std::int32_t>(std::lround(v * kOne)); }

// A pixel's winding value (cell units) as coverage 0..255 under a rule.
int Coverage(std::int64_t value, Fill_Rule rule) {
  std::int64_t a = value < 0 ? -value : value;
  if (rule == Fill_Rule::Non_Zero) {
    a = std::min<std::int64_t>(a, kFull);
  } else {
    a &= kTwice - 1;
    if (a > kFull) a = kTwice - a;
  }
  return static_cast<int>((a * 255 + kFull / 2) / kFull);
}

}  // namespace

void Scan_Converter::Reset(const Pixel_Rect& clip, std::vector<Fill_Rule> rules) {
  clip_ = clip;
  // Fixed point keeps 23 bits of pixels.
  clip_.x0 = std::max(clip_.x0, 0);
  clip_.y0 = std::max(clip_.y0, 0);
  clip_.x1 = std::min(clip_.x1, 1 << 20);
  clip_.y1 = std::min(clip_.y1, 1 << 20);
  rules_ = std::move(rules);
  lines_.clear();
  work_ = 0;
  right_ = clip_.x0;
}

void Scan_Converter::Add(Point from, Point to, std::uint32_t style) {
  if (clip_.empty() || style >= rules_.size()) return;
  double x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  const double top = clip_.y0, bottom = clip_.y1;
  if (y0 == y1 || (y0 <= top && y1 <= top) || (y0 >= bottom && y1 >= bottom)) return;
  // Rows outside the clip.
  const auto at_y = [&](double y) { return x0 + (x1 - x0) * ((y - y0) / (y1 - y0)); };
  double cx0 = x0, cy0 = y0, cx1 = x1, cy1 = y1;
  if (cy0 < top) cx0 = at_y(top), cy0 = top;
  else if (cy0 > bottom) cx0 = at_y(bottom), cy0 = bottom;
  if (cy1 < top) cx1 = at_y(top), cy1 = top;
  else if (cy1 > bottom) cx1 = at_y(bottom), cy1 = bottom;
  right_ = std::max({right_, x0, x1});
  // Columns: left of the clip projected onto its side, right of it dropped.
  const double left = clip_.x0, right = clip_.x1;
  if (cx0 >= right && cx1 >= right) return;
  const auto at_x = [&](double x) { return cy0 + (cy1 - cy0) * ((x - cx0) / (cx1 - cx0)); };
  if ((cx0 < left) != (cx1 < left)) {
    const double ym = at_x(left);
    if (cx0 < left) {
      Add_Clipped(left, cy0, left, ym, style);
      cx0 = left, cy0 = ym;
    } else {
      Add_Clipped(left, ym, left, cy1, style);
      cx1 = left, cy1 = ym;
    }
  } else if (cx0 < left) {
    Add_Clipped(left, cy0, left, cy1, style);
    return;
  }
  if ((cx0 > right) != (cx1 > right)) {
    const double ym = at_x(right);
    if (cx0 > right) cx0 = right, cy0 = ym;
    else cx1 = right, cy1 = ym;
  }
  Add_Clipped(cx0, cy0, cx1, cy1, style);
}

void Scan_Converter::Add_Clipped(double x0, double y0, double x1, double y1, std::uint32_t style) {
  Line l{Fixed(x0), Fixed(y0), Fixed(x1), Fixed(y1), 1, style};
  if (l.y0 == l.y1) return;
  if (l.y0 > l.y1) {
    std::swap(l.x0, l.x1);
    std::swap(l.y0, l.y1);
    l.dir = -1;
  }
  const double rows = static_cast<double>(l.y1 - l.y0) / kOne + 1;
  const double columns = std::abs(static_cast<double>(l.x1 - l.x0)) / kOne + 1;
  work_ += rows + columns;
  lines_.push_back(l);
}

void Scan_Converter::Emit(std::int32_t column, std::uint32_t style, std::int32_t cover, std::int32_t area) {
  if (column >= clip_.x1 || cover == 0) return;
  cells_.push_back({std::max(column, clip_.x0), style, cover, area});
}

// The cells one line leaves in the row between ya and yb (ya < yb, both within one row).
void Scan_Converter::Row_Cells(const Line& l, std::int32_t ya, std::int32_t yb) {
  const auto x_at = [&l](std::int32_t y) {
    return l.x0 + static_cast<std::int32_t>(static_cast<std::int64_t>(y - l.y0) * (l.x1 - l.x0) / (l.y1 - l.y0));
  };
  const std::int32_t xa = x_at(ya), xb = x_at(yb);
  const std::int32_t ca = Floor_Div(xa), cb = Floor_Div(xb);
  if (ca == cb) {
    const std::int32_t d = l.dir * (yb - ya);
    Emit(ca, l.style, d, d * ((xa - ca * kOne) + (xb - ca * kOne)));
    return;
  }
  const std::int64_t dx = xb - xa, dy = yb - ya;
  std::int32_t x = xa, y = ya;
  if (xb > xa) {
    for (std::int32_t c = ca; c < cb; ++c) {
      const std::int32_t bx = (c + 1) * kOne;
      const std::int32_t by = ya + static_cast<std::int32_t>((bx - xa) * dy / dx);
      const std::int32_t d = l.dir * (by - y);
      Emit(c, l.style, d, d * ((x - c * kOne) + kOne));
      x = bx;
      y = by;
    }
    const std::int32_t d = l.dir * (yb - y);
    Emit(cb, l.style, d, d * (xb - cb * kOne));
  } else {
    for (std::int32_t c = ca; c > cb; --c) {
      const std::int32_t bx = c * kOne;
      const std::int32_t by = ya + static_cast<std::int32_t>((bx - xa) * dy / dx);
      const std::int32_t d = l.dir * (by - y);
      Emit(c, l.style, d, d * (x - c * kOne));
      x = bx;
      y = by;
    }
    const std::int32_t d = l.dir * (yb - y);
    Emit(cb, l.style, d, d * (kOne + (xb - cb * kOne)));
  }
}

void Scan_Converter::Convert(Coverage_Sink& sink) {
  if (lines_.empty()) return;
  std::sort(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) { return a.y0 < b.y0; });
  acc_.assign(rules_.size(), 0);
  active_.clear();
  std::size_t next = 0;
  int y = std::max(clip_.y0, Floor_Div(lines_.front().y0));
  while (y < clip_.y1 && (next < lines_.size() || !active_.empty())) {
    if (!sink.Go_On()) return;
    const std::int32_t row_top = y * kOne, row_bottom = row_top + kOne;
    if (active_.empty() && next < lines_.size() && lines_[next].y0 >= row_bottom) {
      y = Floor_Div(lines_[next].y0);
      continue;
    }
    while (next < lines_.size() && lines_[next].y0 < row_bottom) active_.push_back(next++);
    cells_.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
      const Line& l = lines_[active_[i]];
      const std::int32_t ya = std::max(l.y0, row_top), yb = std::min(l.y1, row_bottom);
      if (ya < yb) Row_Cells(l, ya, yb);
      if (l.y1 > row_bottom) active_[kept++] = active_[i];
    }
    active_.resize(kept);
    if (!cells_.empty()) Sweep(y, sink);
    ++y;
  }
}

void Scan_Converter::Sweep(int y, Coverage_Sink& sink) {
  std::sort(cells_.begin(), cells_.end(),
            [](const Cell& a, const Cell& b) { return a.x != b.x ? a.x < b.x : a.style < b.style; });
  const int end = std::min(clip_.x1, static_cast<int>(std::ceil(std::min(right_, 1.0 * clip_.x1))));
  inside_.clear();
  int from = clip_.x0;
  std::size_t i = 0;
  const auto span_fragments = [&]() {
    fragments_.clear();
    for (std::uint32_t s : inside_) {
      const int c = Coverage(acc_[s] * kOne * 2, rules_[s]);
      if (c > 0) fragments_.push_back({s, c});
    }
  };
  while (i < cells_.size()) {
    const std::int32_t x = cells_[i].x;
    if (x > from && !inside_.empty()) {
      span_fragments();
      if (!fragments_.empty()) sink.Span(y, from, x, fragments_.data(), fragments_.size());
    }
    // The pixel: the styles with cells here merged with those inside from the left.
    fragments_.clear();
    next_inside_.clear();
    std::size_t k = 0;
    while (true) {
      const bool has_cell = i < cells_.size() && cells_[i].x == x;
      const bool has_inside = k < inside_.size();
      if (!has_cell && !has_inside) break;
      std::uint32_t s;
      std::int64_t cover = 0, area = 0;
      if (has_cell && (!has_inside || cells_[i].style <= inside_[k])) {
        s = cells_[i].style;
        while (i < cells_.size() && cells_[i].x == x && cells_[i].style == s) {
          cover += cells_[i].cover;
          area += cells_[i].area;
          ++i;
        }
        if (has_inside && inside_[k] == s) ++k;
      } else {
        s = inside_[k++];
      }
      const std::int64_t value = (acc_[s] + cover) * kOne * 2 - area;
      const int c = Coverage(value, rules_[s]);
      if (c > 0) fragments_.push_back({s, c});
      acc_[s] += cover;
      if (acc_[s] != 0) next_inside_.push_back(s);
    }
    inside_.swap(next_inside_);
    if (!fragments_.empty() && x < end) sink.Pixel(y, x, fragments_.data(), fragments_.size());
    from = x + 1;
  }
  if (!inside_.empty() && from < end) {
    span_fragments();
    if (!fragments_.empty()) sink.Span(y, from, end, fragments_.data(), fragments_.size());
  }
  for (std::uint32_t s : inside_) acc_[s] = 0;
}

}  // namespace tivolda::flash::raster
