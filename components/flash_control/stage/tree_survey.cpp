// What a picture of the tree is made of, without drawing it: the walk of
// the drawer (tree_drawer.cpp), recording for every instance it would draw
// a print of what it would be drawn from and the pixels it may touch.
#include <algorithm>

#include "filters.hpp"
#include "static_text.hpp"
#include "tree_drawer.hpp"

namespace tivolda::flash {

// What one walk gathers, plus the mode it runs in. An effect layer, a clipping layer or a sliced
// clip gets a fresh state, so its records can be folded into one print or box instead of joining
// the caller's list.
struct Tree_Drawer::Survey_State {
  std::vector<Drawn_Record> records;
  bool layer = false;     // inside an instance's own layer
  bool coverage = false;  // a clipping layer's content: every shape, colours and visibility aside
};

namespace {

// Deepest level surveyed. Each step into a child list adds one, and instances past 64 add no
// records.
constexpr int kMaxNesting = 64;

void Add_Matrix(Print& p, const Matrix& m) { p.Add(m.a).Add(m.b).Add(m.c).Add(m.d).Add(m.tx).Add(m.ty); }

void Add_Color(Print& p, const Color_Transform& cx) {
  for (int i = 0; i < 4; ++i) p.Add(cx.mult[i]).Add(cx.add[i]);
}

void Add_Rgba(Print& p, Rgba c) { p.Add(c.r).Add(c.g).Add(c.b).Add(c.a); }

void Add_Filter(Print& p, const Filter& f) {
  p.Add(f.kind);
  Add_Rgba(p, f.color);
  Add_Rgba(p, f.highlight);
  p.Add(f.blur_x).Add(f.blur_y).Add(f.angle).Add(f.distance).Add(f.strength);
  p.Add(f.inner).Add(f.knockout).Add(f.composite_source).Add(f.on_top).Add(f.passes);
  for (const Gradient_Stop& s : f.stops) {
    p.Add(s.ratio);
    Add_Rgba(p, s.color);
  }
  p.Add(f.matrix_x).Add(f.matrix_y).Add(f.divisor).Add(f.bias);
  for (float v : f.matrix) p.Add(v);
  Add_Rgba(p, f.default_color);
  p.Add(f.clamp).Add(f.preserve_alpha);
  for (float v : f.color_matrix) p.Add(v);
}

// The count goes in first, then each record's serial, print and box, so a child that moves,
// changes or disappears alters the print of the layer that holds it.
void Add_Records(Print& p, const std::vector<Drawn_Record>& records) {
  p.Add(records.size());
  for (const Drawn_Record& r : records) p.Add(r.serial).Add(r.print).Add(r.box.x0).Add(r.box.y0).Add(r.box.x1).Add(r.box.y1);
}

Pixel_Rect Bounds_Of(const std::vector<Drawn_Record>& records) {
  Pixel_Rect all;
  for (const Drawn_Record& r : records) all = Union(all, r.box);
  return all;
}

// True when no source alpha can end above zero. Multiplier 0 with addend 0 gives 0 throughout,
// while multiplier 0 with addend 10 still gives 10 and must be recorded.
bool Invisible(const Color_Transform& cx) { return cx.mult[3] <= 0 && cx.add[3] <= 0; }

}  // namespace

// With keep, the point extent is stored under the shape's address and reused under other matrices.
// Pass false for a shape that may not outlive the call, or a later shape at the same address would
// get its extent.
Pixel_Rect Tree_Drawer::Shape_Reach(const Shape& shape, const Matrix& m, bool keep) {
  if (!keep) return Shape_Renderer::Device_Reach(shape, Shape_Renderer::Point_Extent(shape), m);
  auto found = extents_.find(&shape);
  if (found == extents_.end()) found = extents_.emplace(&shape, Shape_Renderer::Point_Extent(shape)).first;
  return Shape_Renderer::Device_Reach(shape, found->second, m);
}

std::vector<Drawn_Record> Tree_Drawer::Survey(const Display_Tree& tree, const View& view, const Pixel_Rect& clip) {
  Survey_State state;
  // Set before the walk, because the reach of filters is worked out at this scale.
  scale_ = view.scale;
  const Movie_Clip& root = tree.root();
  // The clip only decides whether there is anything to survey. When it meets the stage, the whole
  // tree is recorded, including instances outside the clip.
  if (!clip.Intersect(view.stage_area).empty())
    Survey_List(root.list, Matrix::Then(root.matrix, view.stage_to_device), root.color, 0, state, 0);
  return std::move(state.records);
}

// Walks children in depth order with a stack of the clipping layers in force. A layer at depth 3
// with clip depth 7 masks depths 4 to 7 and is popped on reaching depth 8.
void Tree_Drawer::Survey_List(const Display_List& list, const Matrix& to_device, const Color_Transform& color,
                              std::uint64_t masks, Survey_State& state, int nesting) {
  struct Active {
    std::int32_t until = 0;
    std::uint64_t print = 0;
    Pixel_Rect box;  // what it covers: nothing it masks shows outside
  };
  std::vector<Active> active;
  for (const auto& [depth, child] : list) {
    while (!active.empty() && depth > active.back().until) active.pop_back();
    // The innermost mask's print already includes those beneath it, so this one number stands for
    // the whole chain, inherited masks included.
    const std::uint64_t under = active.empty() ? masks : active.back().print;
    const Instance& instance = *child;
    if (instance.clip_depth) {
      // A clip depth at or below the layer's own depth masks nothing, and the layer itself is not
      // drawn.
      if (*instance.clip_depth <= depth) continue;
      Survey_State inner;
      inner.coverage = true;
      Survey_Content(instance, Matrix::Then(instance.matrix, to_device), Color_Transform{}, 0, inner, nesting + 1);
      Print p;
      // Chaining the print below means that a change in an outer mask reaches the prints of
      // everything under the inner one.
      p.Add(under);
      Add_Records(p, inner.records);
      Pixel_Rect box = Bounds_Of(inner.records);
      if (!active.empty()) box = box.Intersect(active.back().box);
      active.push_back({*instance.clip_depth, p.value(), box.empty() ? Pixel_Rect{} : box});
      continue;
    }
    // Tested after the clipping branch, so a hidden clipping layer still masks.
    if (!instance.visible) continue;
    const std::size_t first = state.records.size();
    Survey_Instance(instance, to_device, color, under, state, nesting);
    if (active.empty()) continue;
    // Only records added by this child are cut. Masks of outer lists are applied by the outer
    // calls once this one returns.
    for (std::size_t i = first; i < state.records.size(); ++i) {
      Pixel_Rect& box = state.records[i].box;
      box = box.Intersect(active.back().box);
      if (box.empty()) box = {};
    }
  }
}

void Tree_Drawer::Survey_Instance(const Instance& instance, const Matrix& to_device, const Color_Transform& color,
                                  std::uint64_t masks, Survey_State& state, int nesting) {
  if (nesting > kMaxNesting) return;
  const Matrix m = Matrix::Then(instance.matrix, to_device);
  // For coverage only the geometry counts, so colour, blend mode and filters are passed over.
  if (state.coverage) {
    Survey_Content(instance, m, Color_Transform{}, 0, state, nesting);
    return;
  }
  const Color_Transform cx = Color_Transform::Then(instance.color, color);
  const bool on_parent = instance.blend == Blend_Mode::Alpha || instance.blend == Blend_Mode::Erase;
  // Alpha and erase act on the enclosing layer, so outside one they leave no record.
  if (on_parent && !state.layer) return;
  if (instance.blend != Blend_Mode::Normal || !instance.filters.empty()) {
    // One record for the whole layer: what it holds, its effects, where they reach.
    Survey_State inner;
    inner.layer = true;
    // The content is surveyed with a neutral colour and no masks. Both belong to the finished
    // layer and enter its print below.
    Survey_Content(instance, m, Color_Transform{}, 0, inner, nesting);
    Print p;
    Add_Records(p, inner.records);
    p.Add(instance.blend).Add(masks);
    Add_Color(p, cx);
    for (const Filter& f : instance.filters) Add_Filter(p, f);
    // Filters such as blurs can paint beyond the content, so the box grows by their reach.
    const Pixel_Rect box = Grown(Bounds_Of(inner.records), Filters_Reach(instance.filters, scale_, scale_));
    state.records.push_back({instance.serial, p.value(), box});
    return;
  }
  // Drops the whole subtree. Layers have returned by now, so a fully transparent one is still
  // recorded.
  if (Invisible(cx)) return;
  Survey_Content(instance, m, cx, masks, state, nesting);
}

// A leaf adds one record. A button or clip adds those of its children and none for itself, unless
// it is sliced.
void Tree_Drawer::Survey_Content(const Instance& instance, const Matrix& m, const Color_Transform& cx,
                                 std::uint64_t masks, Survey_State& state, int nesting) {
  Print p;
  p.Add(instance.kind()).Add(masks);
  Add_Matrix(p, m);
  Add_Color(p, cx);
  Pixel_Rect box;
  const auto pieces = [&](const Text_Drawing& drawing) {
    for (const Text_Piece& piece : drawing.pieces) {
      if (piece.shape == nullptr) continue;
      const Matrix at = Matrix::Then(piece.matrix, m);
      box = Union(box, Shape_Reach(*piece.shape, at, piece.owner == nullptr));
      p.Add(piece.shape).Add(piece.clipped);
      // The piece's own matrix is enough here, since the instance's is already in the print. The
      // box needs the two combined.
      Add_Matrix(p, piece.matrix);
      Add_Rgba(p, piece.color);
    }
  };
  switch (instance.kind()) {
    case Instance_Kind::Shape: {
      const Shape& shape = *static_cast<const Shape_Instance&>(instance).shape;
      p.Add(&shape);
      box = Shape_Reach(shape, m, true);
      break;
    }
    case Instance_Kind::Morph: {
      const auto& morph = static_cast<const Morph_Instance&>(instance);
      p.Add(morph.morph.get()).Add(morph.ratio);
      // The morph and ratio identify the outline, so the interpolated shape is used for its reach
      // only and its extent is not kept.
      box = Shape_Reach(morph.Current(), m, false);
      break;
    }
    case Instance_Kind::Static_Text:
      pieces(Static_Drawing(*static_cast<const Static_Text_Instance&>(instance).text));
      break;
    case Instance_Kind::Edit_Text: {
      const auto& field = static_cast<const Edit_Text_Instance&>(instance);
      p.Add(field.text_generation).Add(field.definition.get()).Add(field.html).Add(field.text.size());
      for (char c : field.text) p.Add(c);
      pieces(Field_Drawing(field));
      break;
    }
    case Instance_Kind::Button:
    case Instance_Kind::Clip:
      if (const std::optional<Grid_Map> grid = state.coverage ? std::nullopt : Grid_Of(instance, m)) {
        // Sliced shapes land elsewhere than their matrices say: one record for the whole clip.
        Survey_State inner;
        // Carried over so that alpha and erase children inside an enclosing layer are still
        // counted.
        inner.layer = state.layer;
        Survey_List(*instance.children(), m, cx, masks, inner, nesting + 1);
        Add_Records(p, inner.records);
        box = Bounds_Of(inner.records);
        // Adds where the sliced shapes really land to the boxes found from their plain matrices,
        // so the record covers both.
        for (const auto& [depth, child] : *instance.children())
          if (child->kind() == Instance_Kind::Shape)
            box = Union(box, Shape_Reach(grid->Sliced(*static_cast<const Shape_Instance&>(*child).shape, child->matrix),
                                         grid->matrix(), false));
        break;
      }
      if (state.coverage) {
        // Clipping layers nested inside a mask's content are skipped, adding no coverage of their
        // own and cutting none.
        for (const auto& [depth, child] : *instance.children())
          if (!child->clip_depth) Survey_Instance(*child, m, cx, masks, state, nesting + 1);
      } else {
        Survey_List(*instance.children(), m, cx, masks, state, nesting + 1);
      }
      return;
  }
  state.records.push_back({instance.serial, p.value(), box});
}

}  // namespace tivolda::flash
