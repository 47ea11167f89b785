// The shape a clip's drawing commands make (see drawing.hpp).
#include "drawing.hpp"

#include <algorithm>
#include <cmath>

namespace tivolda::flash {

namespace {

bool Same(Point a, Point b) { return a.x == b.x && a.y == b.y; }

std::int32_t Down(double v) { return static_cast<std::int32_t>(std::clamp(std::floor(v), -2e9, 2e9)); }
std::int32_t Up(double v) { return static_cast<std::int32_t>(std::clamp(std::ceil(v), -2e9, 2e9)); }

}  // namespace

void Drawing::Clear() { *this = Drawing(); }

void Drawing::Set_Line(std::optional<Line_Style> line) {
  line_ = std::move(line);
  if (line_) shape_.lines.push_back(*line_);
  line_fresh_ = true;
}

void Drawing::Set_Line_Fill(std::optional<Fill_Style> fill) {
  if (!line_) return;
  Line_Style l = *line_;
  l.fill = std::move(fill);
  Set_Line(l);
}

void Drawing::Begin_Fill(std::optional<Fill_Style> fill) {
  Close_Fill();
  ++group_;
  line_fresh_ = true;
  if (!fill) return;
  shape_.fills.push_back(*fill);
  fill_ = Path{};
  fill_->fill1 = static_cast<std::uint32_t>(shape_.fills.size());
  fill_->group = group_;
  fill_start_ = pen_;
  made_.reset();
}

void Drawing::End_Fill() { Close_Fill(); }

void Drawing::Move_To(Point p) {
  if (fill_ && !Same(pen_, fill_start_)) {
    const std::optional<Line_Style> line = std::move(line_);
    line_.reset();
    Add_Edge(Edge{pen_, {}, fill_start_, false});  // each piece of a fill closes by itself
    line_ = line;
  }
  pen_ = p;
  fill_start_ = p;
  line_fresh_ = true;
}

void Drawing::Line_To(Point p) { Add_Edge(Edge{pen_, {}, p, false}); }

void Drawing::Curve_To(Point control, Point to) { Add_Edge(Edge{pen_, control, to, true}); }

std::shared_ptr<const Shape> Drawing::shape() const {
  if (made_) return made_;
  auto s = std::make_shared<Shape>(shape_);
  if (fill_) {
    Path open = *fill_;
    if (!open.edges.empty() && !Same(open.edges.back().to, fill_start_))
      open.edges.push_back(Edge{open.edges.back().to, {}, fill_start_, false});
    if (!open.edges.empty()) s->paths.push_back(std::move(open));
  }
  made_ = std::move(s);
  return made_;
}

void Drawing::Add_Edge(const Edge& e) {
  if (edges_ >= kMaxEdges || (!line_ && !fill_)) {
    pen_ = e.to;
    return;
  }
  ++edges_;
  made_.reset();
  const double reach = line_ ? line_->width : 0;
  Grow(e.from, reach);
  if (e.curved) Grow(e.control, reach);
  Grow(e.to, reach);
  if (fill_) fill_->edges.push_back(e);
  if (line_) {
    if (line_path_ < shape_.paths.size() && !shape_.paths[line_path_].edges.empty() &&
        !Same(shape_.paths[line_path_].edges.back().to, e.from))
      line_fresh_ = true;
    Line_Path().edges.push_back(e);
  }
  pen_ = e.to;
  shape_.bounds = {Down(x0_), Up(x1_), Down(y0_), Up(y1_)};
  shape_.edge_bounds = {Down(e0_), Up(e1_), Down(f0_), Up(f1_)};
}

Path& Drawing::Line_Path() {
  if (line_fresh_ || line_path_ >= shape_.paths.size()) {
    Path p;
    p.line = static_cast<std::uint32_t>(shape_.lines.size());
    p.group = group_;
    shape_.paths.push_back(std::move(p));
    line_path_ = shape_.paths.size() - 1;
    line_fresh_ = false;
  }
  return shape_.paths[line_path_];
}

void Drawing::Close_Fill() {
  if (!fill_) return;
  if (!Same(pen_, fill_start_)) Add_Edge(Edge{pen_, {}, fill_start_, false});
  if (!fill_->edges.empty()) {
    // Under the group's lines: the fill goes before them in the list.
    auto at = std::find_if(shape_.paths.begin(), shape_.paths.end(),
                           [&](const Path& p) { return p.group == fill_->group; });
    const auto index = at - shape_.paths.begin();
    shape_.paths.insert(at, std::move(*fill_));
    if (static_cast<std::size_t>(index) <= line_path_) ++line_path_;
  }
  fill_.reset();
  line_fresh_ = true;
  made_.reset();
}

void Drawing::Grow(Point p, double reach) {
  if (!has_bounds_) {
    x0_ = x1_ = e0_ = e1_ = p.x;
    y0_ = y1_ = f0_ = f1_ = p.y;
    has_bounds_ = true;
  }
  x0_ = std::min(x0_, p.x - reach);
  x1_ = std::max(x1_, p.x + reach);
  y0_ = std::min(y0_, p.y - reach);
  y1_ = std::max(y1_, p.y + reach);
  e0_ = std::min(e0_, p.x);
  e1_ = std::max(e1_, p.x);
  f0_ = std::min(f0_, p.y);
  f1_ = std::max(f1_, p.y);
}

}  // namespace tivolda::flash
