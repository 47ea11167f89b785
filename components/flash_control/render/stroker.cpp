// The stroker. At a corner the outer side gets the join (round: an arc;
// miter: the corner point, cut off where it would reach beyond the miter
// limit; bevel: nothing between the two offset points) and the inner side
// passes through the corner itself, which keeps every part of both pieces
// inside the non-zero union. Inside a curve the join is round.
#include "stroker.hpp"

#include <algorithm>
#include <cmath>

#include "flatten.hpp"

namespace tivolda::flash::raster {

namespace {

constexpr double kPi = 3.14159265358979323846;

Point Add(Point a, Point b, double k = 1) { return {a.x + b.x * k, a.y + b.y * k}; }

// Appends the arc around c of radius r from angle a0 through a sweep (radians), end point excluded.
void Arc(std::vector<Point>& out, Point c, double r, double a0, double sweep) {
  const double step = 2 * std::acos(std::clamp(1 - kArc_Tolerance / std::max(r, kArc_Tolerance), -1.0, 1.0));
  const int n = std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / std::max(step, 1e-3))), 1, 256);
  for (int i = 1; i < n; ++i) {
    const double a = a0 + sweep * i / n;
    out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
}

class Outline {
 public:
  Outline(const Stroke_Style& s, const Polygon_Out& out) : s_(s), h_(s.half_width), out_(out) {}

  void Run(const Polyline& line) {
    Clean(line);
    if (p_.empty()) return;
    if (p_.size() == 1) {
      Dot(p_.front());
      return;
    }
    const std::size_t n = p_.size();
    if (closed_) {
      // Two rings: the left side forward, the right side backward, each joined all round.
      std::vector<Point> left, right;
      for (std::size_t i = 0; i < n; ++i) Corner(left, i, +1);
      for (std::size_t i = 0; i < n; ++i) Corner(right, i, -1);
      std::reverse(right.begin(), right.end());
      out_(left);
      out_(right);
      return;
    }
    std::vector<Point> poly, right;
    poly.push_back(Add(p_[0], Normal(0), h_));
    for (std::size_t i = 1; i + 1 < n; ++i) Corner(poly, i, +1);
    poly.push_back(Add(p_[n - 1], Normal(n - 2), h_));
    Cap_At(poly, p_[n - 1], Direction(n - 2), s_.end_cap);
    right.push_back(Add(p_[0], Normal(0), -h_));
    for (std::size_t i = 1; i + 1 < n; ++i) Corner(right, i, -1);
    right.push_back(Add(p_[n - 1], Normal(n - 2), -h_));
    poly.insert(poly.end(), right.rbegin(), right.rend());
    const Point back = Direction(0);
    Cap_At(poly, p_[0], {-back.x, -back.y}, s_.start_cap);
    out_(poly);
  }

 private:
  // Points without repeats (a closed line's last point dropped), their corner flags and directions.
  void Clean(const Polyline& line) {
    p_.clear();
    corner_.clear();
    for (std::size_t i = 0; i < line.points.size(); ++i) {
      const Point q = line.points[i];
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) continue;
      const std::uint8_t c = i < line.corner.size() ? line.corner[i] : 1;
      if (!p_.empty() && std::hypot(q.x - p_.back().x, q.y - p_.back().y) < 1e-6) {
        corner_.back() = static_cast<std::uint8_t>(corner_.back() | c);
        continue;
      }
      p_.push_back(q);
      corner_.push_back(c);
    }
    closed_ = line.closed && p_.size() > 2;
    if (closed_ && std::hypot(p_.front().x - p_.back().x, p_.front().y - p_.back().y) < 1e-6) {
      p_.pop_back();
      corner_.pop_back();
      corner_.front() = 1;
    }
    closed_ = closed_ && p_.size() > 2;
    dir_.clear();
    const std::size_t segments = closed_ ? p_.size() : p_.size() - (p_.empty() ? 0 : 1);
    for (std::size_t i = 0; i < segments; ++i) {
      const Point a = p_[i], b = p_[(i + 1) % p_.size()];
      const double len = std::hypot(b.x - a.x, b.y - a.y);
      dir_.push_back({(b.x - a.x) / len, (b.y - a.y) / len});
    }
  }

  Point Direction(std::size_t segment) const { return dir_[segment]; }
  // The left normal (y down: the side a region on the right of the line faces away from).
  Point Normal(std::size_t segment) const { return {-dir_[segment].y, dir_[segment].x}; }

  // The offset points of one side (+1 left, -1 right) at point i, between the segment before it and after it.
  void Corner(std::vector<Point>& out, std::size_t i, int side) {
    const std::size_t before = (i + dir_.size() - 1) % dir_.size(), after = i % dir_.size();
    const Point d0 = dir_[before], d1 = dir_[after];
    const Point n0 = Add({0, 0}, Normal(before), side), n1 = Add({0, 0}, Normal(after), side);
    const Point p = p_[i];
    const double cross = d0.x * d1.y - d0.y * d1.x, dot = d0.x * d1.x + d0.y * d1.y;
    const double turn = std::atan2(cross, dot);
    const Point a = Add(p, n0, h_), b = Add(p, n1, h_);
    out.push_back(a);
    if (std::abs(turn) < 1e-9) return;
    // The left side is the inner one where the line turns towards it (cross > 0).
    const bool inner = side > 0 ? cross > 0 : cross < 0;
    if (inner) {
      out.push_back(p);
    } else {
      const Join join = corner_[i] ? s_.join : Join::Round;
      if (join == Join::Round) Arc(out, p, h_, std::atan2(n0.y, n0.x), turn);
      else if (join == Join::Miter) Miter(out, p, a, b, d0, d1, n0, n1);
    }
    out.push_back(b);
  }

  // The miter between offset points a (side before, running along d0) and b (side after, along d1).
  void Miter(std::vector<Point>& out, Point p, Point a, Point b, Point d0, Point d1, Point n0, Point n1) {
    Point m{n0.x + n1.x, n0.y + n1.y};
    const double len = std::hypot(m.x, m.y);
    if (len < 1e-12) return;
    m = {m.x / len, m.y / len};
    const double c = n0.x * m.x + n0.y * m.y;       // cos(turn / 2)
    const double toward = d0.x * m.x + d0.y * m.y;  // sin(turn / 2): how fast each side nears the tip
    const double reach = h_ / std::max(c, 1e-12);   // from the corner to the tip
    const double limit = std::max(1.0, s_.miter_limit) * h_;
    if (reach <= limit) {
      out.push_back(Add(p, m, reach));
      return;
    }
    // Cut off `limit` from the corner, square to the bisector.
    const double t = (limit - h_ * c) / std::max(toward, 1e-12);
    out.push_back(Add(a, d0, t));
    out.push_back(Add(b, d1, -t));
  }

  void Cap_At(std::vector<Point>& out, Point p, Point d, Cap cap) {
    const Point n{-d.y, d.x};
    if (cap == Cap::Round) {
      Arc(out, p, h_, std::atan2(n.y, n.x), -kPi);
    } else if (cap == Cap::Square) {
      out.push_back(Add(Add(p, n, h_), d, h_));
      out.push_back(Add(Add(p, n, -h_), d, h_));
    }
  }

  void Dot(Point p) {
    std::vector<Point> poly;
    if (s_.start_cap == Cap::Round) {
      poly.push_back({p.x + h_, p.y});
      Arc(poly, p, h_, 0, 2 * kPi);
    } else if (s_.start_cap == Cap::Square) {
      poly = {{p.x - h_, p.y - h_}, {p.x + h_, p.y - h_}, {p.x + h_, p.y + h_}, {p.x - h_, p.y + h_}};
    }
    if (!poly.empty()) out_(poly);
  }

  const Stroke_Style& s_;
  double h_;
  const Polygon_Out& out_;
  std::vector<Point> p_;
  std::vector<std::uint8_t> corner_;
  std::vector<Point> dir_;
  bool closed_ = false;
};

}  // namespace

void Stroke(const Polyline& line, const Stroke_Style& style, const Polygon_Out& out) {
  if (!(style.half_width > 0) || !std::isfinite(style.half_width)) return;
  Outline(style, out).Run(line);
}

}  // namespace tivolda::flash::raster
