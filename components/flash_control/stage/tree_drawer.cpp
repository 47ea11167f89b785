// The walk over the tree (see tree_drawer.hpp): instances, masks over the
// depths they cover, layers for blend modes and filters, text pieces.
#include "tree_drawer.hpp"

#include <algorithm>
#include <cmath>

#include "blend.hpp"
#include "color_transform.hpp"
#include "filters.hpp"
#include "geometry_query.hpp"
#include "mask.hpp"
#include "static_text.hpp"
#include "unicode.hpp"

namespace tivolda::flash {

namespace {

constexpr int kMaxNesting = 64;

Pixel_Rect Pixels_Of(const Rect& r) { return {r.x_min, r.y_min, r.x_max, r.y_max}; }

Matrix Moved(const Matrix& m, int dx, int dy) {
  Matrix r = m;
  r.tx += dx;
  r.ty += dy;
  return r;
}

Pixel_Rect Moved(const Pixel_Rect& r, int dx, int dy) { return {r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy}; }

double Area(const Pixel_Rect& r) { return r.empty() ? 0 : double(r.x1 - r.x0) * double(r.y1 - r.y0); }

// A colour transform that leaves nothing to see.
bool Invisible(const Color_Transform& cx) { return cx.mult[3] <= 0 && cx.add[3] <= 0; }

// The mask's coverage multiplied by the outer mask's (both over the same surface).
void Multiply(Coverage_Mask& mask, const Coverage_Mask& outer) {
  mask.bounds = mask.bounds.Intersect(outer.bounds);
  for (int y = mask.bounds.y0; y < mask.bounds.y1; ++y) {
    std::uint8_t* row = mask.alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(mask.width);
    const std::uint8_t* o = outer.alpha.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(outer.width);
    for (int x = mask.bounds.x0; x < mask.bounds.x1; ++x) row[x] = static_cast<std::uint8_t>((row[x] * o[x] + 127) / 255);
  }
}

}  // namespace

struct Tree_Drawer::Field_Entry {
  const Edit_Text* definition = nullptr;
  std::string text;
  bool html = false;
  std::unique_ptr<Edit_Field> field;
  const Edit_Field* live = nullptr;  // drawn from a live field at this generation
  std::uint64_t generation = 0;
  Text_Drawing drawing;
  std::uint64_t used = 0;
};

Tree_Drawer::Tree_Drawer(const Movie& movie, Image_Decoder& decoder, Device_Fonts& fonts)
    : movie_(movie), device_fonts_(fonts), bitmaps_(movie, decoder, kBitmapBytes), fonts_(movie) {
  bitmap_lookup_ = [this](std::uint16_t id) -> const Bitmap* {
    std::shared_ptr<const Bitmap> b = bitmaps_.Get(id);
    if (!b) return nullptr;
    if (frame_bitmaps_.empty() || frame_bitmaps_.back() != b) frame_bitmaps_.push_back(b);
    return b.get();
  };
}

Tree_Drawer::~Tree_Drawer() = default;

bool Tree_Drawer::Out_Of_Time() const {
  return time_limit_ms_ > 0 &&
         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count() > time_limit_ms_;
}

bool Tree_Drawer::Charge(double work) {
  if (renderer_.budget() < work) {
    renderer_.Set_Budget(0);
    return false;
  }
  renderer_.Set_Budget(renderer_.budget() - work);
  return true;
}

void Tree_Drawer::Draw(const Display_Tree& tree, Surface& surface, const View& view, const Pixel_Rect& clip) {
  ++picture_;
  started_ = std::chrono::steady_clock::now();
  renderer_.Set_Budget(Shape_Renderer::kFrameWork);
  layers_left_ = kMaxLayers;
  masks_left_ = kMaxMasks;
  scale_ = view.scale;
  frame_bitmaps_.clear();
  Target target;
  target.surface = &surface;
  target.clip = clip.Intersect(view.stage_area).Intersect(surface.area());
  const Movie_Clip& root = tree.root();
  if (!target.clip.empty())
    Draw_List(root.list, Matrix::Then(root.matrix, view.stage_to_device), root.color, target, 0);
  complete_ = renderer_.budget() > 0 && !Out_Of_Time();
  frame_bitmaps_.clear();
  for (auto it = fields_.begin(); it != fields_.end();) it = it->second->used == picture_ ? std::next(it) : fields_.erase(it);
}

std::unique_ptr<Coverage_Mask> Tree_Drawer::Take_Mask(int width, int height) {
  std::unique_ptr<Coverage_Mask> mask;
  if (!spare_masks_.empty()) {
    mask = std::move(spare_masks_.back());
    spare_masks_.pop_back();
  } else {
    mask = std::make_unique<Coverage_Mask>();
  }
  mask->Resize(width, height);
  return mask;
}

void Tree_Drawer::Draw_List(const Display_List& list, const Matrix& to_device, const Color_Transform& color,
                            const Target& target, int nesting) {
  struct Active {
    std::int32_t until = 0;
    std::unique_ptr<Coverage_Mask> mask;  // null: the mask could not be made, what it covers is left out
  };
  std::vector<Active> masks;
  for (const auto& [depth, child] : list) {
    while (!masks.empty() && depth > masks.back().until) {
      if (masks.back().mask) spare_masks_.push_back(std::move(masks.back().mask));
      masks.pop_back();
    }
    Target t = target;
    if (!masks.empty()) {
      if (!masks.back().mask) continue;
      t.mask = masks.back().mask.get();
    }
    const Instance& instance = *child;
    if (instance.clip_depth) {
      if (*instance.clip_depth <= depth) continue;  // covers nothing
      Active active;
      active.until = *instance.clip_depth;
      if (masks_left_ > 0 && Charge(Area(t.clip))) {
        --masks_left_;
        active.mask = Take_Mask(t.surface->width(), t.surface->height());
        Add_Coverage(instance, Matrix::Then(instance.matrix, to_device), *active.mask, t.clip, nesting + 1);
        if (t.mask) Multiply(*active.mask, *t.mask);
      }
      masks.push_back(std::move(active));
      continue;
    }
    if (instance.visible) Draw_Instance(instance, to_device, color, t, nesting);
  }
  for (Active& a : masks)
    if (a.mask) spare_masks_.push_back(std::move(a.mask));
}

void Tree_Drawer::Draw_Instance(const Instance& instance, const Matrix& to_device, const Color_Transform& color,
                                const Target& target, int nesting) {
  if (nesting > kMaxNesting || renderer_.budget() <= 0 || Out_Of_Time()) return;
  const Matrix m = Matrix::Then(instance.matrix, to_device);
  const Color_Transform cx = Color_Transform::Then(instance.color, color);
  const bool on_parent = instance.blend == Blend_Mode::Alpha || instance.blend == Blend_Mode::Erase;
  if (on_parent && !target.layer) return;  // the stage itself is never erased
  if (instance.blend != Blend_Mode::Normal || !instance.filters.empty()) {
    Draw_In_Layer(instance, m, cx, target, nesting);
    return;
  }
  if (Invisible(cx)) return;
  Draw_Content(instance, m, cx, target, nesting);
}

void Tree_Drawer::Draw_Content(const Instance& instance, const Matrix& m, const Color_Transform& cx,
                               const Target& target, int nesting) {
  const Draw_Target to{target.surface, target.clip, target.mask};
  switch (instance.kind()) {
    case Instance_Kind::Shape: {
      // Shapes outside the clip (a picture redrawn where it changed) cost nothing.
      const std::shared_ptr<const Shape>& shape = static_cast<const Shape_Instance&>(instance).shape;
      if (!Shape_Reach(*shape, m, true).Intersect(target.clip).empty())
        renderer_.Draw_Kept(shape, m, cx, to, bitmap_lookup_);
      return;
    }
    case Instance_Kind::Morph:
      renderer_.Draw(static_cast<const Morph_Instance&>(instance).Current(), m, cx, to, bitmap_lookup_);
      return;
    case Instance_Kind::Static_Text:
      Draw_Pieces(Static_Drawing(*static_cast<const Static_Text_Instance&>(instance).text), m, cx, target);
      return;
    case Instance_Kind::Edit_Text:
      Draw_Pieces(Field_Drawing(static_cast<const Edit_Text_Instance&>(instance)), m, cx, target);
      return;
    case Instance_Kind::Button:
    case Instance_Kind::Clip:
      if (const std::optional<Grid_Map> grid = Grid_Of(instance, m)) {
        Draw_Sliced(instance, *grid, m, cx, target, nesting + 1);
        return;
      }
      // A clip's own drawing (the drawing API) lies under its children.
      if (instance.kind() == Instance_Kind::Clip)
        if (const auto drawn = static_cast<const Movie_Clip&>(instance).Drawn())
          renderer_.Draw(*drawn, m, cx, to, bitmap_lookup_);
      Draw_List(*instance.children(), m, cx, target, nesting + 1);
      return;
  }
}

std::optional<Grid_Map> Tree_Drawer::Grid_Of(const Instance& instance, const Matrix& m) const {
  if (movie_.scaling_grids.empty()) return std::nullopt;
  const auto found = movie_.scaling_grids.find(instance.character_id);
  if (found == movie_.scaling_grids.end()) return std::nullopt;
  for (const auto& [depth, child] : *instance.children())
    if (child->clip_depth) return std::nullopt;  // masks inside: drawn as without the grid
  const std::optional<Rect> bounds = Local_Bounds(instance);
  if (!bounds) return std::nullopt;
  return Grid_Map::Of(*bounds, found->second, m, instance.matrix);
}

void Tree_Drawer::Draw_Sliced(const Instance& instance, const Grid_Map& grid, const Matrix& m,
                              const Color_Transform& color, const Target& target, int nesting) {
  const Draw_Target to{target.surface, target.clip, target.mask};
  for (const auto& [depth, child] : *instance.children()) {
    if (!child->visible) continue;
    if (child->kind() != Instance_Kind::Shape || child->blend != Blend_Mode::Normal || !child->filters.empty()) {
      Draw_Instance(*child, m, color, target, nesting);
      continue;
    }
    const Color_Transform cx = Color_Transform::Then(child->color, color);
    if (Invisible(cx)) continue;
    const Shape sliced = grid.Sliced(*static_cast<const Shape_Instance&>(*child).shape, child->matrix);
    renderer_.Draw(sliced, grid.matrix(), cx, to, bitmap_lookup_);
  }
}

void Tree_Drawer::Draw_In_Layer(const Instance& instance, const Matrix& m, const Color_Transform& cx,
                                const Target& target, int nesting) {
  const bool alpha = instance.blend == Blend_Mode::Alpha;
  if (layers_left_ <= 0) {
    // Past the bound: drawn as a plain instance, its effects left out.
    if (!alpha && instance.blend != Blend_Mode::Erase && !Invisible(cx)) Draw_Content(instance, m, cx, target, nesting);
    return;
  }
  const std::optional<Rect> bounds = Local_Bounds(instance);
  if (!bounds && !alpha) return;
  const Filter_Margins margins = Filters_Reach(instance.filters, scale_, scale_);
  const Pixel_Rect region = Grown(target.clip, margins);
  Pixel_Rect content;
  if (bounds) {
    const Pixel_Rect device = Pixels_Of(Transformed(*bounds, m));
    content = Pixel_Rect{device.x0 - 1, device.y0 - 1, device.x1 + 1, device.y1 + 1}.Intersect(region);
  }
  // Alpha acts on the whole layer below: what it leaves transparent goes.
  const Pixel_Rect layer_rect = alpha ? target.clip : Grown(content, margins).Intersect(region);
  if (layer_rect.empty()) return;
  const double passes = 1 + 3.0 * static_cast<double>(instance.filters.size());
  if (!Charge(Area(layer_rect) * passes)) return;
  --layers_left_;
  Surface layer(layer_rect.x1 - layer_rect.x0, layer_rect.y1 - layer_rect.y0);
  Target inner;
  inner.surface = &layer;
  inner.clip = layer.area();
  inner.layer = true;
  Draw_Content(instance, Moved(m, -layer_rect.x0, -layer_rect.y0), Color_Transform{}, inner, nesting);
  Pixel_Rect area = alpha ? layer.area() : Moved(content, -layer_rect.x0, -layer_rect.y0).Intersect(layer.area());
  if (!instance.filters.empty()) Apply_Filters(layer, area, instance.filters, scale_, scale_);
  if (!cx.identity()) Apply_Color_Transform(layer, area, cx);
  if (target.mask) Apply_Mask(layer, *target.mask, area, layer_rect.x0, layer_rect.y0);
  const Pixel_Rect below = alpha ? target.clip : Moved(area, layer_rect.x0, layer_rect.y0).Intersect(target.clip);
  Composite(*target.surface, layer, below, instance.blend, layer_rect.x0, layer_rect.y0);
}

void Tree_Drawer::Draw_Pieces(const Text_Drawing& drawing, const Matrix& m, const Color_Transform& cx,
                              const Target& target) {
  Pixel_Rect inside = target.clip;
  if (drawing.clip) inside = inside.Intersect(Pixels_Of(Transformed(*drawing.clip, m)));
  for (const Text_Piece& piece : drawing.pieces) {
    if (piece.shape == nullptr) continue;
    const Draw_Target to{target.surface, piece.clipped ? inside : target.clip, target.mask};
    renderer_.Draw_Solid(*piece.shape, Matrix::Then(piece.matrix, m), cx.Apply(piece.color), to);
  }
}

void Tree_Drawer::Add_Piece_Coverage(const Text_Drawing& drawing, const Matrix& m, Coverage_Mask& mask,
                                     const Pixel_Rect& clip) {
  for (const Text_Piece& piece : drawing.pieces)
    if (piece.shape) renderer_.Draw_Coverage(*piece.shape, Matrix::Then(piece.matrix, m), mask, clip);
}

void Tree_Drawer::Add_Coverage(const Instance& instance, const Matrix& m, Coverage_Mask& mask, const Pixel_Rect& clip,
                               int nesting) {
  if (nesting > kMaxNesting) return;
  switch (instance.kind()) {
    case Instance_Kind::Shape:
      renderer_.Draw_Coverage(*static_cast<const Shape_Instance&>(instance).shape, m, mask, clip);
      return;
    case Instance_Kind::Morph:
      renderer_.Draw_Coverage(static_cast<const Morph_Instance&>(instance).Current(), m, mask, clip);
      return;
    case Instance_Kind::Static_Text:
      Add_Piece_Coverage(Static_Drawing(*static_cast<const Static_Text_Instance&>(instance).text), m, mask, clip);
      return;
    case Instance_Kind::Edit_Text:
      Add_Piece_Coverage(Field_Drawing(static_cast<const Edit_Text_Instance&>(instance)), m, mask, clip);
      return;
    case Instance_Kind::Clip:
      if (const auto drawn = static_cast<const Movie_Clip&>(instance).Drawn())
        renderer_.Draw_Coverage(*drawn, m, mask, clip);
      [[fallthrough]];
    case Instance_Kind::Button:
      for (const auto& [depth, child] : *instance.children())
        if (!child->clip_depth) Add_Coverage(*child, Matrix::Then(child->matrix, m), mask, clip, nesting + 1);
      return;
  }
}

const Text_Drawing& Tree_Drawer::Static_Drawing(const Static_Text& text) {
  auto found = static_texts_.find(&text);
  if (found == static_texts_.end()) found = static_texts_.emplace(&text, Layout_Static_Text(text, fonts_.Lookup())).first;
  return found->second;
}

const Text_Drawing& Tree_Drawer::Field_Drawing(const Edit_Text_Instance& field) {
  std::unique_ptr<Field_Entry>& entry = fields_[field.serial];
  const Edit_Text* definition = field.definition.get();
  if (field.live) {
    // A field scripts reached: drawn from its live state, again after each change.
    const Edit_Field* live = field.live.get();
    if (!entry || entry->live != live || entry->generation != live->generation()) {
      entry = std::make_unique<Field_Entry>();
      entry->live = live;
      entry->generation = live->generation();
      entry->drawing = field.live->Draw(device_fonts_);
    }
    entry->used = picture_;
    return entry->drawing;
  }
  if (!entry || entry->live || entry->definition != definition || entry->text != field.text ||
      entry->html != field.html) {
    entry = std::make_unique<Field_Entry>();
    entry->definition = definition;
    entry->text = field.text;
    entry->html = field.html;
    entry->field = std::make_unique<Edit_Field>(*definition, fonts_.Lookup());
    if (field.text != definition->initial_text || field.html != definition->html)
      entry->field->Set_Text(Utf16_From_Utf8(field.text), field.html ? Text_Kind::Html : Text_Kind::Plain);
    entry->drawing = entry->field->Draw(device_fonts_);
  }
  entry->used = picture_;
  return entry->drawing;
}

}  // namespace tivolda::flash
