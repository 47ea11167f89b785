#include "renderer.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace tivolda::swf {

namespace {

Point Map(const Matrix& m, Point p) { return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty}; }

// How much a matrix stretches lengths, for line widths.
double Scale_Of(const Matrix& m) {
  const double sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
  return (sx + sy) / 2;
}

}  // namespace

View Letterbox(const Movie& movie, int width, int height) {
  const double stage_w = movie.stage.x_max - static_cast<double>(movie.stage.x_min);
  const double stage_h = movie.stage.y_max - static_cast<double>(movie.stage.y_min);
  const double scale = std::min(width / stage_w, height / stage_h);
  const double left = (width - stage_w * scale) / 2, top = (height - stage_h * scale) / 2;
  View view;
  view.stage_to_canvas.a = view.stage_to_canvas.d = scale;
  view.stage_to_canvas.tx = left - movie.stage.x_min * scale;
  view.stage_to_canvas.ty = top - movie.stage.y_min * scale;
  view.stage_area = {static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                     static_cast<int>(std::lround(left + stage_w * scale)),
                     static_cast<int>(std::lround(top + stage_h * scale))};
  return view;
}

void Renderer::Draw(const Timeline& timeline, Canvas& canvas, bool with_background,
                    const std::optional<Rgba>& background) {
  const Movie& movie = timeline.movie();
  if (with_background) {
    const Rgba c = background.value_or(movie.background);
    canvas.Clear(To_Argb(c.r, c.g, c.b));
  }
  if (canvas.width() == 0 || canvas.height() == 0) return;
  const View view = Letterbox(movie, canvas.width(), canvas.height());
  budget_ = kMaxSegments;
  rasterizer_.Set_Budget(kMaxWork);
  Draw_List(movie, timeline.display_list(), view.stage_to_canvas, Color_Transform{}, canvas, view.stage_area);
}

void Renderer::Draw_List(const Movie& movie, const Display_List& list, const Matrix& to_canvas,
                         const Color_Transform& color, Canvas& canvas, const Clip& clip) {
  for (const auto& [depth, item] : list) {
    if (budget_ == 0 || rasterizer_.budget() <= 0) return;
    if (item.mask) continue;  // masks clip what lies under them; drawn here unclipped
    const Matrix matrix = Matrix::Then(item.matrix, to_canvas);
    const Color_Transform item_color = Color_Transform::Then(item.color, color);
    if (item.sprite) {
      Draw_List(movie, item.sprite->list, matrix, item_color, canvas, clip);
      continue;
    }
    const auto shape = movie.shapes.find(item.character);
    if (shape != movie.shapes.end()) Draw_Shape(shape->second, matrix, item_color, canvas, clip);
  }
}

void Renderer::Flatten(const Edge& edge, const Matrix& m, bool reversed, std::vector<Segment>& out) {
  points_.clear();
  const Point from = Map(m, edge.from), to = Map(m, edge.to);
  points_.push_back(from);
  if (edge.curved) {
    const Point control = Map(m, edge.control);
    const double bend = std::hypot(from.x - 2 * control.x + to.x, from.y - 2 * control.y + to.y);
    const int pieces = std::isfinite(bend) ? std::clamp(static_cast<int>(std::sqrt(bend * 2)) + 1, 1, 16) : 1;
    for (int i = 1; i < pieces; ++i) {
      const double t = static_cast<double>(i) / pieces, u = 1 - t;
      points_.push_back({u * u * from.x + 2 * u * t * control.x + t * t * to.x,
                         u * u * from.y + 2 * u * t * control.y + t * t * to.y});
    }
  }
  points_.push_back(to);
  if (reversed) std::reverse(points_.begin(), points_.end());
  for (std::size_t i = 0; i + 1 < points_.size() && budget_ > 0; ++i, --budget_) {
    out.push_back({points_[i], points_[i + 1]});
  }
}

void Renderer::Draw_Shape(const Shape& shape, const Matrix& to_canvas, const Color_Transform& color,
                          Canvas& canvas, const Clip& clip) {
  // Each fill gathers the edges that have it on either side; those with it
  // on their left run backwards, so every fill's outline turns one way.
  std::map<std::uint32_t, std::vector<Segment>> fills;
  for (const Path& path : shape.paths) {
    if (path.fill0 == path.fill1) continue;  // the same fill on both sides: no border
    for (const Edge& edge : path.edges) {
      if (path.fill0 != 0) Flatten(edge, to_canvas, true, fills[path.fill0]);
      if (path.fill1 != 0) Flatten(edge, to_canvas, false, fills[path.fill1]);
    }
  }
  for (const auto& [index, segments] : fills) {
    const Fill_Style& style = shape.fills[index - 1];
    if (style.drawn) rasterizer_.Fill(canvas, clip, segments, color.Apply(style.color));
  }
  // Lines over the fills, one outline a line style.
  std::map<std::uint32_t, std::vector<Segment>> lines;
  std::vector<Segment> pieces;
  const double scale = Scale_Of(to_canvas);
  for (const Path& path : shape.paths) {
    if (path.line == 0) continue;
    const Line_Style& style = shape.lines[path.line - 1];
    const double width = std::max(1.0, style.width * scale);
    std::vector<Segment>& outline = lines[path.line];
    for (const Edge& edge : path.edges) {
      pieces.clear();
      Flatten(edge, to_canvas, false, pieces);
      for (const Segment& piece : pieces) Rasterizer::Add_Stroke(outline, piece.from, piece.to, width);
    }
  }
  for (const auto& [index, outline] : lines) {
    rasterizer_.Fill(canvas, clip, outline, color.Apply(shape.lines[index - 1].color));
  }
}

}  // namespace tivolda::swf
