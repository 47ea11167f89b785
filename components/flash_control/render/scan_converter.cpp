// Exact-area scan conversion. Coordinates are 24.8 fixed point after
// clipping: rows above and below the clip are cut away, and what lies left
// of it is projected onto its left side (where it still sets the winding of
// every pixel right of it), what lies right of it is dropped.
#include "scan_converter.hpp"

#include <algorithm>
#include <cmath>

#include "kept_coverage.hpp"
#include "sinks.hpp"

namespace tivolda::flash::raster {

namespace {

constexpr std::int32_t kOne = 256;                 // subpixel steps per pixel
constexpr std::int32_t kFull = kOne * kOne * 2;    // a fully covered pixel in cell units
constexpr std::int32_t kTwice = kFull * 2;
static_assert(kFull == 1 << 17, "coverage is scaled by a shift");

std::int32_t Floor_Div(std::int32_t v) { return v >> 8; }

// Rounded to 1/256 pixel (values within the clip, far inside the int32 range); no library call.
std::int32_t Fixed(double v) {
  const double f = v * kOne + 0.5;
  const auto i = static_cast<std::int32_t>(f);
  return i > f ? i - 1 : i;
}

int Wide_Coverage(std::int64_t value, Fill_Rule rule) {
  if (rule == Fill_Rule::Non_Zero) return 255;
  std::int64_t a = (value < 0 ? -value : value) & (kTwice - 1);
  if (a > kFull) a = kTwice - a;
  return static_cast<int>((a * 255 + kFull / 2) >> 17);
}

// A pixel's winding value (cell units) as coverage 0..255 under a rule.
inline int Coverage(std::int64_t value, Fill_Rule rule) {
  // Values beyond a few thousand windings take the slow way.
  if (value < -(std::int64_t{1} << 30) || value >= (std::int64_t{1} << 30)) return Wide_Coverage(value, rule);
  std::int32_t a = static_cast<std::int32_t>(value);
  a = a < 0 ? -a : a;
  if (rule == Fill_Rule::Non_Zero) {
    if (a > kFull) a = kFull;
  } else {
    a &= kTwice - 1;
    if (a > kFull) a = kTwice - a;
  }
  return (a * 255 + kFull / 2) >> 17;
}

}  // namespace

void Scan_Converter::Reset(const Pixel_Rect& clip, const std::vector<Fill_Rule>& rules) {
  clip_ = clip;
  // Fixed point keeps 23 bits of pixels.
  clip_.x0 = std::max(clip_.x0, 0);
  clip_.y0 = std::max(clip_.y0, 0);
  clip_.x1 = std::min(clip_.x1, 1 << 20);
  clip_.y1 = std::min(clip_.y1, 1 << 20);
  rules_.assign(rules.begin(), rules.end());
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
  Line l{Fixed(x0), Fixed(y0), Fixed(x1), Fixed(y1), 1, style, 0, 0, 0};
  if (l.y0 == l.y1) return;
  if (l.y0 > l.y1) {
    std::swap(l.x0, l.x1);
    std::swap(l.y0, l.y1);
    l.dir = -1;
  }
  l.dx_dy = static_cast<double>(l.x1 - l.x0) / (l.y1 - l.y0);
  l.dy_dx = l.x1 != l.x0 ? static_cast<double>(l.y1 - l.y0) / (l.x1 - l.x0) : 0;
  const double rows = static_cast<double>(l.y1 - l.y0) / kOne + 1;
  const double columns = std::abs(static_cast<double>(l.x1 - l.x0)) / kOne + 1;
  work_ += rows + columns;
  lines_.push_back(l);
}

// The cells one line leaves in the row between ya and yb (ya < yb, both within one row).
std::int32_t Scan_Converter::X_At(const Line& l, std::int32_t y) {
  if (y == l.y1) return l.x1;
  const double v = (y - l.y0) * l.dx_dy + 0.5;
  const auto i = static_cast<std::int32_t>(v);
  return l.x0 + (i > v ? i - 1 : i);
}

// Calls cell(column, cover, area) for each column a line of slope dy_dx crosses between (xa, ya)
// and (xb, yb), within one row (ya < yb), in the order it crosses them.
template <class Cell_Out>
static void Walk_Columns(std::int32_t dir, double dy_dx, std::int32_t xa, std::int32_t ya, std::int32_t xb,
                         std::int32_t yb, Cell_Out cell) {
  const std::int32_t ca = Floor_Div(xa), cb = Floor_Div(xb);
  if (ca == cb) {
    const std::int32_t d = dir * (yb - ya);
    cell(ca, d, d * ((xa - ca * kOne) + (xb - ca * kOne)));
    return;
  }
  // The row's share of each column: y where the line crosses each column's side.
  const auto y_at = [&](std::int32_t x) {
    return std::clamp(ya + static_cast<std::int32_t>((x - xa) * dy_dx), ya, yb);
  };
  std::int32_t x = xa, y = ya;
  if (xb > xa) {
    for (std::int32_t c = ca; c < cb; ++c) {
      const std::int32_t bx = (c + 1) * kOne, by = y_at(bx);
      const std::int32_t d = dir * (by - y);
      cell(c, d, d * ((x - c * kOne) + kOne));
      x = bx;
      y = by;
    }
    const std::int32_t d = dir * (yb - y);
    cell(cb, d, d * (xb - cb * kOne));
  } else {
    for (std::int32_t c = ca; c > cb; --c) {
      const std::int32_t bx = c * kOne, by = y_at(bx);
      const std::int32_t d = dir * (by - y);
      cell(c, d, d * (x - c * kOne));
      x = bx;
      y = by;
    }
    const std::int32_t d = dir * (yb - y);
    cell(cb, d, d * (kOne + (xb - cb * kOne)));
  }
}

void Scan_Converter::Row_Cells(Line& l, std::int32_t ya, std::int32_t yb) {
  const std::int32_t xa = ya == l.y0 ? l.x0 : l.x_top, xb = X_At(l, yb);
  l.x_top = xb;
  Walk_Columns(l.dir, l.dy_dx, xa, ya, xb, yb,
               [this, &l](std::int32_t column, std::int32_t cover, std::int32_t area) {
                 Emit(column, l.style, cover, area);
               });
}

void Scan_Converter::Sort_Cells() {
  const auto before = [](const Cell& a, const Cell& b) { return a.key < b.key; };
  if (cells_.size() == 2) {
    if (cells_[1].key < cells_[0].key) std::swap(cells_[0], cells_[1]);
    return;
  }
  if (cells_.size() > 32) {
    std::sort(cells_.begin(), cells_.end(), before);
    return;
  }
  for (std::size_t i = 1; i < cells_.size(); ++i) {
    const Cell c = cells_[i];
    std::size_t j = i;
    for (; j > 0 && c.key < cells_[j - 1].key; --j) cells_[j] = cells_[j - 1];
    cells_[j] = c;
  }
}

template <class Sink>
void Scan_Converter::Convert(Sink& sink) {
  if (lines_.empty()) return;
  std::sort(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) { return a.y0 < b.y0; });
  acc_.assign(rules_.size(), 0);
  end_ = std::min(clip_.x1, static_cast<int>(std::ceil(std::min(right_, 1.0 * clip_.x1))));
  run_.resize(static_cast<std::size_t>(std::max(clip_.x1 - clip_.x0, 0)));
  active_.clear();
  const bool single = rules_.size() == 1;
  std::size_t next = 0;
  int y = std::max(clip_.y0, Floor_Div(lines_.front().y0));
  while (y < clip_.y1) {
    if (active_.empty()) {
      if (next == lines_.size()) break;
      y = std::max(y, Floor_Div(lines_[next].y0));
      if (y >= clip_.y1) break;
    }
    if (!sink.Go_On()) return;
    const std::int32_t row_top = y * kOne;
    while (next < lines_.size() && lines_[next].y0 < row_top + kOne) active_.push_back(lines_[next++]);
    // Rows crossed only by upright lines that span them all are alike: one sweep serves them
    // all (the sides of rectangles).
    int rows = 1;
    int last = clip_.y1;
    for (const Line& l : active_) {
      if (l.x0 != l.x1 || l.y0 > row_top) {
        last = 0;
        break;
      }
      last = std::min(last, Floor_Div(l.y1));
    }
    if (next < lines_.size()) last = std::min(last, Floor_Div(lines_[next].y0));
    if (last > y + 1) rows = last - y;
    const std::int32_t row_bottom = row_top + kOne, block_bottom = (y + rows) * kOne;
    cells_.clear();
    const bool pair = single && Simple_Row(y, rows, sink);
    for (std::size_t i = 0; i < active_.size();) {
      Line& l = active_[i];
      if (pair) {
        if (l.y1 <= block_bottom) {
          active_[i] = active_.back();
          active_.pop_back();
        } else {
          ++i;
        }
        continue;
      }
      const std::int32_t ya = std::max(l.y0, row_top), yb = std::min(l.y1, row_bottom);
      if (ya < yb) Row_Cells(l, ya, yb);
      if (l.y1 <= block_bottom) {
        active_[i] = active_.back();
        active_.pop_back();
      } else {
        ++i;
      }
    }
    if (!cells_.empty()) {
      Sort_Cells();
      if (single) Sweep_Single(y, rows, sink);
      else Sweep(y, rows, sink);
    }
    y += rows;
  }
}

// A row of one style crossed by a few lines that cross a few columns each, the commonest row of
// all: painted straight from the lines' cells, gathered in column order on the stack, without the
// general sweep. False (nothing done) when the row is not so.
template <class Sink>
bool Scan_Converter::Simple_Row(int y, int rows, Sink& sink) {
  constexpr std::size_t kLines = 8, kCells = 48;
  const std::size_t n = active_.size();
  if (n > kLines) return false;
  const std::int32_t row_top = y * kOne, row_bottom = row_top + kOne;
  struct Piece {
    std::int32_t column, cover, area;
  } piece[kCells];
  std::int32_t x_bottom[kLines];
  std::size_t count = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const Line& l = active_[k];
    const std::int32_t ya = std::max(l.y0, row_top), yb = std::min(l.y1, row_bottom);
    const std::int32_t xa = ya == l.y0 ? l.x0 : l.x_top, xb = X_At(l, yb);
    x_bottom[k] = xb;
    const std::int32_t first = Floor_Div(std::min(xa, xb)), last = Floor_Div(std::max(xa, xb));
    if (last >= end_ || count + static_cast<std::size_t>(last - first) + 1 > kCells) return false;
    // Each cell goes to its place in column order as it comes.
    Walk_Columns(l.dir, l.dy_dx, xa, ya, xb, yb, [&](std::int32_t column, std::int32_t cover, std::int32_t area) {
      std::size_t at = count++;
      for (; at > 0 && piece[at - 1].column > column; --at) piece[at] = piece[at - 1];
      piece[at] = {column, cover, area};
    });
  }
  // Every line is used: they go on from where this row leaves them.
  for (std::size_t k = 0; k < n; ++k) active_[k].x_top = x_bottom[k];
  const Fill_Rule rule = rules_[0];
  std::uint8_t* const run = run_.data();
  std::int64_t acc = 0;
  int run_x = 0, run_n = 0;
  for (std::size_t k = 0; k < count;) {
    const std::int32_t column = piece[k].column;
    std::int64_t cover = 0, area = 0;
    for (; k < count && piece[k].column == column; ++k) {
      cover += piece[k].cover;
      area += piece[k].area;
    }
    const int c = Coverage((acc + cover) * kOne * 2 - area, rule);
    acc += cover;
    if (run_n > 0 && run_x + run_n != column) {
      sink.Run(y, rows, run_x, run_n, 0, run);
      run_n = 0;
    }
    if (c > 0) {
      if (run_n == 0) run_x = column;
      run[run_n++] = static_cast<std::uint8_t>(c);
    } else if (run_n > 0) {
      sink.Run(y, rows, run_x, run_n, 0, run);
      run_n = 0;
    }
    // The span to the next column (or, for an open outline, on to the shape's end).
    const int to = k < count ? piece[k].column : end_;
    if (acc != 0 && to > column + 1) {
      const int inside = Coverage(acc * kOne * 2, rule);
      if (inside > 0) {
        if (run_n > 0) sink.Run(y, rows, run_x, run_n, 0, run);
        run_n = 0;
        sink.Span_One(y, rows, column + 1, to, 0, inside);
      }
    }
  }
  if (run_n > 0) sink.Run(y, rows, run_x, run_n, 0, run);
  return true;
}

// One row of a pass with one style: its coverage without lists of styles.
template <class Sink>
void Scan_Converter::Sweep_Single(int y, int rows, Sink& sink) {
  const Cell* cell = cells_.data();
  const std::size_t n = cells_.size();
  const Fill_Rule rule = rules_[0];
  const int end = end_;
  std::uint8_t* const run = run_.data();
  std::int64_t acc = 0;
  int from = clip_.x0, run_x = 0, run_n = 0;
  for (std::size_t i = 0; i < n;) {
    const auto x = static_cast<std::int32_t>(cell[i].key >> 32);
    if (acc != 0 && x > from) {
      const int c = Coverage(acc * kOne * 2, rule);
      if (c > 0) {
        if (run_n > 0) sink.Run(y, rows, run_x, run_n, 0, run), run_n = 0;
        sink.Span_One(y, rows, from, x, 0, c);
      }
    }
    std::int32_t cover = 0;
    std::int64_t area = 0;
    for (; i < n && static_cast<std::int32_t>(cell[i].key >> 32) == x; ++i) {
      cover += cell[i].cover;
      area += cell[i].area;
    }
    const int c = Coverage((acc + cover) * kOne * 2 - area, rule);
    acc += cover;
    from = x + 1;
    if (x >= end) continue;
    if (c == 0 || (run_n > 0 && run_x + run_n != x)) {
      if (run_n > 0) sink.Run(y, rows, run_x, run_n, 0, run);
      run_n = 0;
    }
    if (c > 0) {
      if (run_n == 0) run_x = x;
      run[run_n++] = static_cast<std::uint8_t>(c);
    }
  }
  if (run_n > 0) sink.Run(y, rows, run_x, run_n, 0, run);
  if (acc != 0 && from < end) {
    const int c = Coverage(acc * kOne * 2, rule);
    if (c > 0) sink.Span_One(y, rows, from, end, 0, c);
  }
}

// One row: the spans between edge pixels at the coverage the winding left of them gives, the
// edge pixels themselves as runs of one style or as pixels shared by several.
template <class Sink>
void Scan_Converter::Sweep(int y, int rows, Sink& sink) {
  const int end = end_;
  const auto column = [](const Cell& c) { return static_cast<std::int32_t>(c.key >> 32); };
  const auto style_of = [](const Cell& c) { return static_cast<std::uint32_t>(c.key); };
  int from = clip_.x0;
  int run_x = 0, run_n = 0;
  std::uint32_t run_style = 0;
  std::uint8_t* const run = run_.data();
  const auto flush = [&]() {
    if (run_n > 0) sink.Run(y, rows, run_x, run_n, run_style, run);
    run_n = 0;
  };
  const auto to_run = [&](int x, std::uint32_t style, int coverage) {
    if (run_n > 0 && (run_x + run_n != x || run_style != style)) flush();
    if (run_n == 0) run_x = x, run_style = style;
    run[run_n++] = static_cast<std::uint8_t>(coverage);
  };
  const auto span = [&](int x0, int x1) {
    if (x1 <= x0 || inside_.empty()) return;
    fragments_.clear();
    for (std::uint32_t s : inside_) {
      const int c = Coverage(acc_[s] * kOne * 2, rules_[s]);
      if (c > 0) fragments_.push_back({s, c});
    }
    if (fragments_.empty()) return;
    flush();
    sink.Span(y, rows, x0, x1, fragments_.data(), fragments_.size());
  };
  inside_.clear();
  std::size_t i = 0;
  const std::size_t n = cells_.size();
  while (i < n) {
    const std::int32_t x = column(cells_[i]);
    span(from, x);
    from = x + 1;
    // The pixel: the styles with cells here merged with those inside from the left.
    fragments_.clear();
    next_inside_.clear();
    std::size_t k = 0;
    while (true) {
      const bool has_cell = i < n && column(cells_[i]) == x;
      const bool has_inside = k < inside_.size();
      if (!has_cell && !has_inside) break;
      std::uint32_t s;
      std::int64_t cover = 0, area = 0;
      if (has_cell && (!has_inside || style_of(cells_[i]) <= inside_[k])) {
        s = style_of(cells_[i]);
        for (; i < n && column(cells_[i]) == x && style_of(cells_[i]) == s; ++i) {
          cover += cells_[i].cover;
          area += cells_[i].area;
        }
        if (has_inside && inside_[k] == s) ++k;
      } else {
        s = inside_[k++];
      }
      const int c = Coverage((acc_[s] + cover) * kOne * 2 - area, rules_[s]);
      if (c > 0) fragments_.push_back({s, c});
      acc_[s] += cover;
      if (acc_[s] != 0) next_inside_.push_back(s);
    }
    inside_.swap(next_inside_);
    if (x < end) {
      if (fragments_.size() == 1) {
        to_run(x, fragments_[0].style, fragments_[0].coverage);
      } else {
        flush();
        if (!fragments_.empty()) sink.Pixel(y, rows, x, fragments_.data(), fragments_.size());
      }
    }
  }
  span(from, end);
  flush();
  for (std::uint32_t s : inside_) acc_[s] = 0;
}

template void Scan_Converter::Convert<Paint_Sink>(Paint_Sink&);
template void Scan_Converter::Convert<Mask_Sink>(Mask_Sink&);
template void Scan_Converter::Convert<Recording_Sink<Paint_Sink>>(Recording_Sink<Paint_Sink>&);

}  // namespace tivolda::flash::raster
