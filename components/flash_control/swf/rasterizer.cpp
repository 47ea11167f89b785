#include "rasterizer.hpp"

#include <algorithm>
#include <cmath>

namespace tivolda::swf {

namespace {

std::uint32_t Blend(std::uint32_t under, Rgba color, float coverage) {
  const float alpha = std::min(coverage, 1.0f) * static_cast<float>(color.a) / 255.0f;
  const auto mix = [alpha](std::uint32_t back, std::uint8_t front) {
    const float v = static_cast<float>(back) + (static_cast<float>(front) - static_cast<float>(back)) * alpha;
    return static_cast<std::uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
  };
  return 0xFF000000u | (mix((under >> 16) & 0xFF, color.r) << 16) | (mix((under >> 8) & 0xFF, color.g) << 8) |
         mix(under & 0xFF, color.b);
}

bool Finite(const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

void Rasterizer::Fill(Canvas& canvas, const Clip& clip_in, const std::vector<Segment>& segments, Rgba color) {
  if (color.a == 0 || segments.empty()) return;
  Clip clip = clip_in;
  clip.x0 = std::max(clip.x0, 0);
  clip.y0 = std::max(clip.y0, 0);
  clip.x1 = std::min(clip.x1, canvas.width());
  clip.y1 = std::min(clip.y1, canvas.height());
  if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return;

  edges_.clear();
  double work = 0;
  for (const Segment& s : segments) {
    if (!Finite(s.from) || !Finite(s.to) || s.from.y == s.to.y) continue;
    Active e{s.from.x, s.from.y, s.to.x, s.to.y, 1};
    if (e.y0 > e.y1) {
      std::swap(e.x0, e.x1);
      std::swap(e.y0, e.y1);
      e.winding = -1;
    }
    if (e.y1 <= clip.y0 || e.y0 >= clip.y1) continue;
    work += std::min(e.y1, static_cast<double>(clip.y1)) - std::max(e.y0, static_cast<double>(clip.y0));
    edges_.push_back(e);
  }
  if (edges_.empty()) return;
  std::sort(edges_.begin(), edges_.end(), [](const Active& a, const Active& b) { return a.y0 < b.y0; });
  double top = edges_.front().y0, bottom = top, left = edges_.front().x0, right = left;
  for (const Active& e : edges_) {
    bottom = std::max(bottom, e.y1);
    left = std::min({left, e.x0, e.x1});
    right = std::max({right, e.x0, e.x1});
  }
  const int y_begin = static_cast<int>(std::clamp(std::floor(top), double{1.0 * clip.y0}, double{1.0 * clip.y1}));
  const int y_end = static_cast<int>(std::clamp(std::ceil(bottom), double{1.0 * clip.y0}, double{1.0 * clip.y1}));
  const int width = clip.x1 - clip.x0;
  // Blending touches at most the rows by the columns the outline spans.
  const double columns = std::clamp(right, 1.0 * clip.x0, 1.0 * clip.x1) - std::clamp(left, 1.0 * clip.x0, 1.0 * clip.x1);
  const double pixels = (y_end - y_begin) * (columns + 1);
  int samples = 4;
  if (work * samples + pixels > std::min(kMaxWork, budget_)) samples = 1;
  if (work * samples + pixels > std::min(kMaxWork, budget_)) return;
  budget_ -= work * samples + pixels;
  coverage_.assign(static_cast<std::size_t>(width) + 1, 0.0f);
  const float weight = 1.0f / static_cast<float>(samples);

  std::size_t next = 0;
  std::vector<Active> active;
  for (int y = y_begin; y < y_end; ++y) {
    int touched_min = width, touched_max = -1;
    for (int s = 0; s < samples; ++s) {
      const double sy = y + (s + 0.5) / samples;
      while (next < edges_.size() && edges_[next].y0 <= sy) active.push_back(edges_[next++]);
      active.erase(std::remove_if(active.begin(), active.end(), [sy](const Active& e) { return e.y1 <= sy; }),
                   active.end());
      crossings_.clear();
      for (const Active& e : active) {
        if (e.y0 > sy) continue;
        const double x = e.x0 + (sy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
        crossings_.push_back({x, e.winding});
      }
      std::sort(crossings_.begin(), crossings_.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
      int winding = 0;
      for (std::size_t i = 0; i + 1 < crossings_.size(); ++i) {
        winding += crossings_[i].winding;
        if (winding == 0) continue;
        const double xa = std::clamp(crossings_[i].x - clip.x0, 0.0, static_cast<double>(width));
        const double xb = std::clamp(crossings_[i + 1].x - clip.x0, 0.0, static_cast<double>(width));
        if (xb <= xa) continue;
        const int ia = static_cast<int>(xa), ib = static_cast<int>(xb);
        touched_min = std::min(touched_min, ia);
        touched_max = std::max(touched_max, ib);
        if (ia == ib) {
          coverage_[ia] += weight * static_cast<float>(xb - xa);
        } else {
          coverage_[ia] += weight * static_cast<float>(ia + 1 - xa);
          for (int i2 = ia + 1; i2 < ib; ++i2) coverage_[i2] += weight;
          coverage_[ib] += weight * static_cast<float>(xb - ib);
        }
      }
    }
    if (touched_max < 0) continue;
    std::uint32_t* row = canvas.row(y) + clip.x0;
    for (int x = touched_min; x <= std::min(touched_max, width - 1); ++x) {
      if (coverage_[x] > 0.002f) row[x] = Blend(row[x], color, coverage_[x]);
      coverage_[x] = 0;
    }
    coverage_[width] = 0;
  }
}

void Rasterizer::Add_Stroke(std::vector<Segment>& out, Point a, Point b, double width) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  const double half = width / 2;
  if (!std::isfinite(length) || !std::isfinite(half)) return;
  double ux = 1, uy = 0;
  if (length > 1e-9) {
    ux = dx / length;
    uy = dy / length;
  }
  // Square ends, half the width beyond each point: neighbouring pieces overlap
  // at their joints. Every piece turns the same way, so the union fills once.
  const Point p0{a.x - ux * half, a.y - uy * half}, p1{b.x + ux * half, b.y + uy * half};
  const double nx = -uy * half, ny = ux * half;
  const Point c0{p0.x + nx, p0.y + ny}, c1{p1.x + nx, p1.y + ny}, c2{p1.x - nx, p1.y - ny}, c3{p0.x - nx, p0.y - ny};
  out.push_back({c0, c1});
  out.push_back({c1, c2});
  out.push_back({c2, c3});
  out.push_back({c3, c0});
}

}  // namespace tivolda::swf
