// Bounds and hit tests. Curves are followed in eight straight pieces, close
// enough for a pointer over a shape.
#include "geometry_query.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "morph.hpp"

namespace tivolda::flash {

namespace {

constexpr int kCurvePieces = 8;
constexpr int kMaxHitNesting = 16;

bool Inside(const Rect& r, Point p) { return p.x >= r.x_min && p.x <= r.x_max && p.y >= r.y_min && p.y <= r.y_max; }

double Distance_To_Segment(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

Rect Union(const std::optional<Rect>& a, const Rect& b) {
  if (!a) return b;
  return {std::min(a->x_min, b.x_min), std::max(a->x_max, b.x_max), std::min(a->y_min, b.y_min),
          std::max(a->y_max, b.y_max)};
}

bool Bounds_Contain(const Rect& r, Point p) { return !r.empty() && Inside(r, p); }

bool Record_Contains(const Movie& movie, const Button& button, Point p, int nesting) {
  for (const Button_Record& r : button.records)
    if ((r.states & Button_Record::Hit) != 0 && Character_Contains(movie, r.character, r.matrix.Inverted().Apply(p), nesting + 1))
      return true;
  return false;
}

}  // namespace

Rect Transformed(const Rect& r, const Matrix& m) {
  const Point corners[] = {m.Apply({double(r.x_min), double(r.y_min)}), m.Apply({double(r.x_max), double(r.y_min)}),
                           m.Apply({double(r.x_min), double(r.y_max)}), m.Apply({double(r.x_max), double(r.y_max)})};
  double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Point& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  const auto clamp = [](double v) {
    return std::isfinite(v) ? static_cast<std::int32_t>(std::clamp(v, -2e9, 2e9)) : 0;
  };
  return {clamp(std::floor(x0)), clamp(std::ceil(x1)), clamp(std::floor(y0)), clamp(std::ceil(y1))};
}

std::optional<Rect> Local_Bounds(const Instance& instance) {
  switch (instance.kind()) {
    case Instance_Kind::Shape:
      return static_cast<const Shape_Instance&>(instance).shape->bounds;
    case Instance_Kind::Morph:
      return static_cast<const Morph_Instance&>(instance).Current().bounds;
    case Instance_Kind::Static_Text:
      return static_cast<const Static_Text_Instance&>(instance).text->bounds;
    case Instance_Kind::Edit_Text:
      return static_cast<const Edit_Text_Instance&>(instance).bounds;
    case Instance_Kind::Button:
    case Instance_Kind::Clip:
      break;
  }
  std::optional<Rect> bounds;
  if (instance.kind() == Instance_Kind::Clip)
    if (const auto drawn = static_cast<const Movie_Clip&>(instance).Drawn()) bounds = drawn->bounds;
  for (const auto& [depth, child] : *instance.children()) {
    const std::optional<Rect> b = Local_Bounds(*child);
    if (b && !b->empty()) bounds = Union(bounds, Transformed(*b, child->matrix));
  }
  return bounds;
}

bool Shape_Contains(const Shape& shape, Point p) {
  if (!Inside(shape.bounds, p)) return false;
  std::vector<int> winding(shape.fills.size() + 1, 0), crossings(shape.fills.size() + 1, 0);
  for (const Path& path : shape.paths) {
    const Line_Style* line = path.line != 0 && path.line <= shape.lines.size() ? &shape.lines[path.line - 1] : nullptr;
    const double reach = line ? std::max(line->width / 2.0, 10.0) : 0;
    for (const Edge& e : path.edges) {
      Point a = e.from;
      const int pieces = e.curved ? kCurvePieces : 1;
      for (int i = 1; i <= pieces; ++i) {
        const double t = static_cast<double>(i) / pieces, u = 1 - t;
        const Point b = e.curved ? Point{u * u * e.from.x + 2 * u * t * e.control.x + t * t * e.to.x,
                                         u * u * e.from.y + 2 * u * t * e.control.y + t * t * e.to.y}
                                 : e.to;
        if (line && Distance_To_Segment(p, a, b) <= reach) return true;
        if ((a.y < p.y) != (b.y < p.y)) {
          const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
          if (x > p.x) {
            const int dir = b.y > a.y ? 1 : -1;
            if (path.fill1 < winding.size() && path.fill1 != 0) {
              winding[path.fill1] += dir;
              ++crossings[path.fill1];
            }
            if (path.fill0 < winding.size() && path.fill0 != 0) {
              winding[path.fill0] -= dir;
              ++crossings[path.fill0];
            }
          }
        }
        a = b;
      }
    }
  }
  for (std::size_t s = 1; s < winding.size(); ++s)
    if (shape.nonzero_winding ? winding[s] != 0 : (crossings[s] % 2) != 0) return true;
  return false;
}

bool Instance_Contains(const Instance& instance, Point local, const Movie& movie) {
  if (!instance.visible) return false;
  switch (instance.kind()) {
    case Instance_Kind::Shape:
      return Shape_Contains(*static_cast<const Shape_Instance&>(instance).shape, local);
    case Instance_Kind::Morph:
      return Shape_Contains(static_cast<const Morph_Instance&>(instance).Current(), local);
    case Instance_Kind::Static_Text:
    case Instance_Kind::Edit_Text:
      return Bounds_Contain(*Local_Bounds(instance), local);
    case Instance_Kind::Button:
      return Record_Contains(movie, *static_cast<const Button_Instance&>(instance).button, local, 0);
    case Instance_Kind::Clip:
      if (const auto drawn = static_cast<const Movie_Clip&>(instance).Drawn(); drawn && Shape_Contains(*drawn, local))
        return true;
      break;
  }
  for (const auto& [depth, child] : *instance.children())
    if (!child->clip_depth && Instance_Contains(*child, child->matrix.Inverted().Apply(local), movie)) return true;
  return false;
}

bool Character_Contains(const Movie& movie, std::uint16_t id, Point local, int nesting) {
  if (nesting > kMaxHitNesting) return false;
  const auto found = movie.characters.find(id);
  if (found == movie.characters.end()) return false;
  const Character& c = found->second;
  if (const auto* s = std::get_if<std::shared_ptr<const Shape>>(&c)) return Shape_Contains(**s, local);
  if (const auto* m = std::get_if<std::shared_ptr<const Morph_Shape>>(&c))
    return Shape_Contains(Shape_At_Ratio(**m, 0), local);
  if (const auto* t = std::get_if<std::shared_ptr<const Static_Text>>(&c)) return Bounds_Contain((*t)->bounds, local);
  if (const auto* e = std::get_if<std::shared_ptr<const Edit_Text>>(&c)) return Bounds_Contain((*e)->bounds, local);
  if (const auto* b = std::get_if<std::shared_ptr<const Button>>(&c)) return Record_Contains(movie, **b, local, nesting);
  if (const auto* sprite = std::get_if<std::shared_ptr<const Sprite>>(&c)) {
    // A clip as a hit area: what its first frame places.
    for (const Control_Tag& tag : (*sprite)->frames.front().tags) {
      const auto* p = std::get_if<Place_Object>(&tag);
      if (p && !p->move && p->character && !p->clip_depth &&
          Character_Contains(movie, *p->character, p->matrix.value_or(Matrix{}).Inverted().Apply(local), nesting + 1))
        return true;
    }
  }
  return false;
}

}  // namespace tivolda::flash
