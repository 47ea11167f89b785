// The shape renderer: style groups in order, each one pass of scan
// conversion for its fills (the styles sharing edge pixels without seams)
// and one for its lines (each line style over the ones before it). The
// frame's work budget is charged for the straight pieces made, then for a
// pass's cells before it runs (a pass that needs more than is left is not
// drawn), then for the pixels as they are painted.
#include "shape_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "kept_coverage.hpp"
#include "paint.hpp"
#include "scan_converter.hpp"
#include "shape_edges.hpp"
#include "sinks.hpp"
#include "work_budget.hpp"

namespace tivolda::flash {

using raster::Fill_Rule;

struct Shape_Renderer::Scratch {
  raster::Scan_Converter converter;
  raster::Shape_Edges edges;
  raster::Style_Map map;
  std::vector<std::pair<std::uint32_t, std::size_t>> order;  // (group, path)
  std::vector<std::vector<std::size_t>> groups;              // path indices, group by group
  std::vector<Fill_Rule> rules;
  std::vector<std::unique_ptr<raster::Paint>> owned;
  std::vector<const raster::Paint*> paints;

  // The shape's paths, group by group in order.
  void Group(const Shape& shape) {
    order.clear();
    for (std::size_t i = 0; i < shape.paths.size(); ++i) order.emplace_back(shape.paths[i].group, i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::size_t used = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (i == 0 || order[i].first != order[i - 1].first) {
        if (groups.size() <= used) groups.emplace_back();
        groups[used++].clear();
      }
      groups[used - 1].push_back(order[i].second);
    }
    groups.resize(used);
  }

  // Numbers the styles the paths use, in the shape's order; fills or lines.
  std::size_t Number(const Shape& shape, const std::vector<std::size_t>& paths, bool lines, std::size_t first) {
    std::vector<std::int32_t>& table = lines ? map.lines : map.fills;
    const std::size_t size = (lines ? shape.lines.size() : shape.fills.size()) + 1;
    table.assign(size, -1);
    for (std::size_t index : paths) {
      const Path& p = shape.paths[index];
      if (lines) {
        if (p.line > 0 && p.line < size) table[p.line] = 0;
      } else {
        if (p.fill0 > 0 && p.fill0 < size) table[p.fill0] = 0;
        if (p.fill1 > 0 && p.fill1 < size) table[p.fill1] = 0;
      }
    }
    std::size_t next = first;
    for (std::size_t i = 1; i < size; ++i)
      if (table[i] == 0) table[i] = static_cast<std::int32_t>(next++);
    return next;
  }

  // Feeds the converter through `add` and charges the budget for the pieces made: true when
  // the cells of the pass fit in what is left, and are charged.
  template <class Add>
  bool Feed(const Pixel_Rect& clip, raster::Work_Budget& work, Add add) {
    converter.Reset(clip, rules);
    double pieces = 0;
    add(pieces);
    work.left -= pieces;
    return !converter.empty() && work.Take(converter.work() * raster::Work_Budget::kCell);
  }

  // Paints for the styles numbered in the map; gives the work making them took.
  double Make_Paints(const Shape& shape, bool lines, std::size_t count, const Matrix& m, const Color_Transform& ct,
                     const Bitmap_Lookup& bitmaps) {
    double work = 0;
    owned.clear();
    paints.assign(count, nullptr);
    const std::vector<std::int32_t>& table = lines ? map.lines : map.fills;
    for (std::size_t i = 1; i < table.size(); ++i) {
      if (table[i] < 0) continue;
      std::unique_ptr<raster::Paint> p;
      if (lines) {
        const Line_Style& l = shape.lines[i - 1];
        if (l.fill) p = raster::Make_Paint(*l.fill, m, ct, bitmaps);
        else p = std::make_unique<raster::Solid_Paint>(Premultiplied(ct.Apply(l.color)));
      } else {
        p = raster::Make_Paint(shape.fills[i - 1], m, ct, bitmaps);
      }
      if (p != nullptr) work += p->setup();
      paints[static_cast<std::size_t>(table[i])] = p.get();
      owned.push_back(std::move(p));
    }
    return work;
  }
};

// The kept coverage of passes, by shape, matrix, clip and pass.
struct Shape_Renderer::Kept {
  struct Key {
    const Shape* shape;
    double m[6];
    Pixel_Rect clip;
    std::uint32_t pass;
    bool operator==(const Key& o) const {
      return shape == o.shape && std::memcmp(m, o.m, sizeof m) == 0 && clip.x0 == o.clip.x0 && clip.y0 == o.clip.y0 &&
             clip.x1 == o.clip.x1 && clip.y1 == o.clip.y1 && pass == o.pass;
    }
  };
  struct Hash {
    std::size_t operator()(const Key& k) const {
      std::uint64_t h = 0xCBF29CE484222325ull;
      const auto add = [&h](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001B3ull;
      };
      add(&k.shape, sizeof k.shape);
      add(k.m, sizeof k.m);
      add(&k.clip, sizeof k.clip);
      add(&k.pass, sizeof k.pass);
      return static_cast<std::size_t>(h);
    }
  };
  struct Entry {
    std::shared_ptr<const Shape> shape;  // held while its coverage is
    raster::Kept_Coverage coverage;
    std::uint64_t used = 0;
  };
  std::unordered_map<Key, Entry, Hash> entries;
  std::size_t bytes = 0;
  std::uint64_t draws = 0;

  static Key Key_Of(const Shape& shape, const Matrix& m, const Pixel_Rect& clip, std::uint32_t pass) {
    return {&shape, {m.a, m.b, m.c, m.d, m.tx, m.ty}, clip, pass};
  }
  // Room for `more` bytes: the entries drawn longest ago go.
  void Make_Room(std::size_t more) {
    if (bytes + more <= kKeptBytes) return;
    std::vector<std::uint64_t> ages;
    ages.reserve(entries.size());
    for (const auto& [key, e] : entries) ages.push_back(e.used);
    std::sort(ages.begin(), ages.end());
    const std::uint64_t keep_from = ages.empty() ? 0 : ages[ages.size() / 2];
    for (auto it = entries.begin(); it != entries.end();) {
      if (it->second.used < keep_from || bytes + more > kKeptBytes) {
        bytes -= it->second.coverage.bytes();
        it = entries.erase(it);
      } else {
        ++it;
      }
    }
  }
};

namespace {

Fill_Rule Rule_Of(const Shape& shape) { return shape.nonzero_winding ? Fill_Rule::Non_Zero : Fill_Rule::Even_Odd; }

Pixel_Rect Target_Clip(const Draw_Target& target) {
  Pixel_Rect clip = target.clip.Intersect(target.surface->area());
  if (target.mask != nullptr) {
    const Coverage_Mask& m = *target.mask;
    if (m.width != target.surface->width() || m.height != target.surface->height() ||
        m.alpha.size() < static_cast<std::size_t>(m.width) * static_cast<std::size_t>(m.height))
      return {};
    clip = clip.Intersect(m.bounds);
  }
  return clip;
}

}  // namespace

Shape_Renderer::Shape_Renderer() : scratch_(std::make_unique<Scratch>()), kept_(std::make_unique<Kept>()) {}
Shape_Renderer::~Shape_Renderer() = default;
Shape_Renderer::Shape_Renderer(Shape_Renderer&&) noexcept = default;
Shape_Renderer& Shape_Renderer::operator=(Shape_Renderer&&) noexcept = default;

void Shape_Renderer::Set_Budget(double work) { budget_ = work; }
double Shape_Renderer::budget() const { return std::max(budget_, 0.0); }

void Shape_Renderer::Draw(const Shape& shape, const Matrix& to_device, const Color_Transform& color,
                          const Draw_Target& target, const Bitmap_Lookup& bitmaps) {
  Draw_Passes(shape, nullptr, to_device, color, target, bitmaps);
}

void Shape_Renderer::Draw_Kept(const std::shared_ptr<const Shape>& shape, const Matrix& to_device,
                               const Color_Transform& color, const Draw_Target& target, const Bitmap_Lookup& bitmaps) {
  if (shape) Draw_Passes(*shape, &shape, to_device, color, target, bitmaps);
}

void Shape_Renderer::Draw_Passes(const Shape& shape, const std::shared_ptr<const Shape>* keep, const Matrix& to_device,
                                 const Color_Transform& color, const Draw_Target& target, const Bitmap_Lookup& bitmaps) {
  if (target.surface == nullptr || budget_ <= 0) return;
  const Pixel_Rect clip = Target_Clip(target);
  if (clip.empty()) return;
  Scratch& s = *scratch_;
  raster::Work_Budget work{budget_};
  const std::uint64_t draw = ++kept_->draws;
  s.Group(shape);
  std::uint32_t pass = 0;
  for (const std::vector<std::size_t>& paths : s.groups) {
    for (const bool lines : {false, true}) {
      if (work.left <= 0) break;
      const std::size_t count = s.Number(shape, paths, lines, 0);
      ++pass;
      if (count == 0) continue;
      Kept::Entry* kept = nullptr;
      Kept::Key key{};
      if (keep != nullptr) {
        key = Kept::Key_Of(shape, to_device, clip, pass);
        const auto found = kept_->entries.find(key);
        if (found != kept_->entries.end()) kept = &found->second;
      }
      const auto paint_with = [&](auto&& convert) {
        work.left -= s.Make_Paints(shape, lines, count, to_device, color, bitmaps);
        raster::Paint_Sink sink(*target.surface, target.mask, s.paints,
                                lines ? raster::Paint_Sink::Mode::Lines : raster::Paint_Sink::Mode::Fills, work);
        convert(sink);
      };
      if (kept != nullptr) {
        // Charged as the conversion was.
        kept->used = draw;
        const raster::Kept_Coverage& k = kept->coverage;
        work.left -= k.pieces;
        if (!k.any || !work.Take(k.cells)) continue;
        paint_with([&](raster::Paint_Sink& sink) { raster::Replay(k, sink); });
        continue;
      }
      s.rules.assign(count, lines ? Fill_Rule::Non_Zero : Rule_Of(shape));
      double pieces = 0;
      const bool fits = s.Feed(clip, work, [&](double& p) {
        if (lines) s.edges.Add_Lines(shape, paths, to_device, s.map, s.converter, p);
        else s.edges.Add_Fills(shape, paths, to_device, s.map, s.converter, p);
        pieces = p;
      });
      if (!fits) continue;
      if (keep == nullptr) {
        paint_with([&](raster::Paint_Sink& sink) { s.converter.Convert(sink); });
        continue;
      }
      Kept::Entry entry;
      entry.shape = *keep;
      entry.used = draw;
      entry.coverage.pieces = pieces;
      entry.coverage.cells = s.converter.work() * raster::Work_Budget::kCell;
      entry.coverage.any = true;
      bool whole = false;
      paint_with([&](raster::Paint_Sink& sink) {
        raster::Recording_Sink<raster::Paint_Sink> recorder(sink, entry.coverage);
        s.converter.Convert(recorder);
        whole = sink.Go_On();  // not cut short by the work
      });
      if (!whole) continue;
      entry.coverage.ops.shrink_to_fit();
      entry.coverage.coverage.shrink_to_fit();
      entry.coverage.fragments.shrink_to_fit();
      const std::size_t size = entry.coverage.bytes();
      if (size > kKeptBytes / 8) continue;
      kept_->Make_Room(size);
      kept_->bytes += size;
      kept_->entries.emplace(key, std::move(entry));
    }
  }
  budget_ = work.left;
}

void Shape_Renderer::Draw_Solid(const Shape& shape, const Matrix& to_device, Rgba color, const Draw_Target& target) {
  if (target.surface == nullptr || budget_ <= 0 || color.a == 0) return;
  const Pixel_Rect clip = Target_Clip(target);
  if (clip.empty()) return;
  Scratch& s = *scratch_;
  raster::Work_Budget work{budget_};
  // Every fill style is style 0: edges between two fills cancel, their union remains.
  s.map.fills.assign(shape.fills.size() + 1, 0);
  s.map.fills[0] = -1;
  s.map.lines.clear();
  s.rules.assign(1, Rule_Of(shape));
  std::vector<std::size_t> all(shape.paths.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  const bool fits = s.Feed(clip, work, [&](double& pieces) {
    s.edges.Add_Fills(shape, all, to_device, s.map, s.converter, pieces);
  });
  if (fits) {
    const raster::Solid_Paint paint(Premultiplied(color));
    const std::vector<const raster::Paint*> paints{&paint};
    raster::Paint_Sink sink(*target.surface, target.mask, paints, raster::Paint_Sink::Mode::Fills, work);
    s.converter.Convert(sink);
  }
  budget_ = work.left;
}

void Shape_Renderer::Draw_Coverage(const Shape& shape, const Matrix& to_device, Coverage_Mask& mask,
                                   const Pixel_Rect& clip_in) {
  if (budget_ <= 0 || mask.alpha.size() < static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height))
    return;
  const Pixel_Rect clip = clip_in.Intersect({0, 0, mask.width, mask.height});
  if (clip.empty()) return;
  Scratch& s = *scratch_;
  raster::Work_Budget work{budget_};
  s.Group(shape);
  for (const std::vector<std::size_t>& paths : s.groups) {
    if (work.left <= 0) break;
    const std::size_t fills = s.Number(shape, paths, false, 0);
    const std::size_t count = s.Number(shape, paths, true, fills);
    if (count == 0) continue;
    s.rules.assign(count, Fill_Rule::Non_Zero);
    std::fill(s.rules.begin(), s.rules.begin() + static_cast<std::ptrdiff_t>(fills), Rule_Of(shape));
    const bool fits = s.Feed(clip, work, [&](double& pieces) {
      s.edges.Add_Fills(shape, paths, to_device, s.map, s.converter, pieces);
      s.edges.Add_Lines(shape, paths, to_device, s.map, s.converter, pieces);
    });
    if (!fits) continue;
    raster::Mask_Sink sink(mask, work);
    s.converter.Convert(sink);
  }
  budget_ = work.left;
}

namespace {

// A box of twips through the matrix: the device pixels that hold it, `pad`
// more on each side (nothing if the matrix sends it out of reach).
Pixel_Rect Padded_Device_Box(const Rect& box, const Matrix& to_device, double pad) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const Point& q : {Point{1.0 * box.x_min, 1.0 * box.y_min}, Point{1.0 * box.x_max, 1.0 * box.y_min},
                         Point{1.0 * box.x_min, 1.0 * box.y_max}, Point{1.0 * box.x_max, 1.0 * box.y_max}}) {
    const Point d = to_device.Apply(q);
    x0 = std::min(x0, d.x), y0 = std::min(y0, d.y), x1 = std::max(x1, d.x), y1 = std::max(y1, d.y);
  }
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return {};
  const auto to_int = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
  return {to_int(std::floor(x0 - pad)), to_int(std::floor(y0 - pad)), to_int(std::ceil(x1 + pad)),
          to_int(std::ceil(y1 + pad))};
}

}  // namespace

Pixel_Rect Shape_Renderer::Device_Bounds(const Shape& shape, const Matrix& to_device) {
  Rect r = shape.bounds;
  const Rect& e = shape.edge_bounds;
  if (r.empty() && !e.empty()) r = e;
  if (r.empty()) {
    // Bounds not given: from the edges.
    bool any = false;
    for (const Path& p : shape.paths)
      for (const Edge& edge : p.edges)
        for (const Point& q : {edge.from, edge.control, edge.to}) {
          const auto x = static_cast<std::int32_t>(std::clamp(q.x, -1e9, 1e9));
          const auto y = static_cast<std::int32_t>(std::clamp(q.y, -1e9, 1e9));
          if (!any) r = {x, x, y, y};
          r = {std::min(r.x_min, x), std::max(r.x_max, x), std::min(r.y_min, y), std::max(r.y_max, y)};
          any = true;
        }
    if (!any) return {};
  }
  // The bounds hold the lines at their widths in twips; lines drawn wider (hairlines, no-scale
  // lines) reach further. One more pixel for anti-aliasing.
  const double scale = std::min(std::hypot(to_device.a, to_device.b), std::hypot(to_device.c, to_device.d));
  double wider = 0;
  for (const Line_Style& l : shape.lines)
    wider = std::max(wider, (raster::Shape_Edges::Line_Width(l, to_device) - l.width * scale) / 2);
  const double pad = 1 + wider;
  return Padded_Device_Box(r, to_device, pad);
}

Rect Shape_Renderer::Point_Extent(const Shape& shape) {
  Rect r;
  bool any = false;
  for (const Path& p : shape.paths)
    for (const Edge& edge : p.edges)
      for (const Point& q : {edge.from, edge.control, edge.to}) {
        const auto x = static_cast<std::int32_t>(std::clamp(std::floor(q.x), -1e9, 1e9));
        const auto y = static_cast<std::int32_t>(std::clamp(std::floor(q.y), -1e9, 1e9));
        if (!any) r = {x, x + 1, y, y + 1};
        r = {std::min(r.x_min, x), std::max(r.x_max, x + 1), std::min(r.y_min, y), std::max(r.y_max, y + 1)};
        any = true;
      }
  return r;
}

Pixel_Rect Shape_Renderer::Device_Reach(const Shape& shape, const Rect& extent, const Matrix& to_device) {
  if (extent.empty()) return {};
  // A miter reaches miter_limit half widths from its corner, a square cap the diagonal of one.
  double reach = 0;
  for (const Line_Style& l : shape.lines)
    reach = std::max(reach, raster::Shape_Edges::Line_Width(l, to_device) / 2 * std::max(1.5, l.miter_limit));
  const double pad = 2 + reach;
  return Padded_Device_Box(extent, to_device, pad);
}

}  // namespace tivolda::flash
