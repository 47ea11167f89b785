// Draws a display tree into a surface: every instance in depth order under
// its matrix and colour transform (both taken down the tree), shapes and
// morphs through the shape renderer, static and edit text through the text
// layout, bitmap fills from the movie's bitmap cache. A clipping layer
// (clip depth) is drawn into a coverage mask that the depths it covers are
// drawn through; masks inside masks multiply. An instance with a blend
// mode or filters is drawn with its children into a layer of its own,
// filtered, tinted by its colour transform, masked and composited; Alpha
// and Erase act on their parent's layer (none: not drawn). cacheAsBitmap
// draws as without it.
//
// The work of one picture is bounded: the renderer's budget, which layers
// and masks are charged to as well, and at most kMaxLayers layers and
// kMaxMasks masks; what is past the bounds is left out. A host that must
// answer its user in time may also bound a picture's time (no instance is
// begun past it); the pictures are then no longer the same for the same
// movie, so the runner does not.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bitmap_cache.hpp"
#include "device_fonts.hpp"
#include "display_tree.hpp"
#include "edit_text.hpp"
#include "font_lookup.hpp"
#include "image_decoder.hpp"
#include "letterbox.hpp"
#include "picture_changes.hpp"
#include "scaling_grid.hpp"
#include "shape_renderer.hpp"
#include "text_drawing.hpp"

namespace tivolda::flash {

class Tree_Drawer {
 public:
  static constexpr int kMaxLayers = 64;
  static constexpr int kMaxMasks = 64;
  static constexpr std::size_t kBitmapBytes = std::size_t{64} << 20;

  // The movie, the decoder and the fonts outlive the drawer.
  Tree_Drawer(const Movie& movie, Image_Decoder& decoder, Device_Fonts& fonts);
  ~Tree_Drawer();
  Tree_Drawer(const Tree_Drawer&) = delete;
  Tree_Drawer& operator=(const Tree_Drawer&) = delete;

  // Draws the tree's root under the view, inside `clip` (device pixels); the
  // caller has filled what lies under it (the background).
  void Draw(const Display_Tree& tree, Surface& surface, const View& view, const Pixel_Rect& clip);
  // What Draw would draw now inside `clip`: a record for every instance
  // drawn, in drawing order (an instance drawn in a layer of its own, and a
  // clipping layer's content, are one print over all they hold).
  std::vector<Drawn_Record> Survey(const Display_Tree& tree, const View& view, const Pixel_Rect& clip);
  // Whether the last Draw drew everything (no bound of work or time cut it).
  bool complete() const { return complete_; }
  // Milliseconds a picture may take (0: no bound but the work's).
  void set_time_limit_ms(double ms) { time_limit_ms_ = ms; }

  Shape_Renderer& renderer() { return renderer_; }

 private:
  struct Target {
    Surface* surface = nullptr;
    Pixel_Rect clip;
    const Coverage_Mask* mask = nullptr;
    bool layer = false;  // the surface is an instance's own layer
  };
  struct Field_Entry;

  void Draw_List(const Display_List& list, const Matrix& to_device, const Color_Transform& color, const Target& target,
                 int nesting);
  void Draw_Instance(const Instance& instance, const Matrix& to_device, const Color_Transform& color,
                     const Target& target, int nesting);
  void Draw_Content(const Instance& instance, const Matrix& m, const Color_Transform& color, const Target& target,
                    int nesting);
  void Draw_In_Layer(const Instance& instance, const Matrix& m, const Color_Transform& color, const Target& target,
                     int nesting);
  // The grid of a clip or button drawn under m, when it has one that applies.
  std::optional<Grid_Map> Grid_Of(const Instance& instance, const Matrix& m) const;
  // A clip's children through its grid: shapes sliced, the rest as without.
  void Draw_Sliced(const Instance& instance, const Grid_Map& grid, const Matrix& m, const Color_Transform& color,
                   const Target& target, int nesting);
  void Draw_Pieces(const Text_Drawing& drawing, const Matrix& m, const Color_Transform& color, const Target& target);
  void Add_Coverage(const Instance& instance, const Matrix& m, Coverage_Mask& mask, const Pixel_Rect& clip,
                    int nesting);
  void Add_Piece_Coverage(const Text_Drawing& drawing, const Matrix& m, Coverage_Mask& mask, const Pixel_Rect& clip);
  const Text_Drawing& Static_Drawing(const Static_Text& text);
  const Text_Drawing& Field_Drawing(const Edit_Text_Instance& field);
  std::unique_ptr<Coverage_Mask> Take_Mask(int width, int height);
  bool Charge(double work);

  // tree_survey.cpp
  struct Survey_State;
  void Survey_List(const Display_List& list, const Matrix& to_device, const Color_Transform& color,
                   std::uint64_t masks, Survey_State& state, int nesting);
  void Survey_Instance(const Instance& instance, const Matrix& to_device, const Color_Transform& color,
                       std::uint64_t masks, Survey_State& state, int nesting);
  void Survey_Content(const Instance& instance, const Matrix& m, const Color_Transform& color, std::uint64_t masks,
                      Survey_State& state, int nesting);
  Pixel_Rect Shape_Reach(const Shape& shape, const Matrix& m, bool keep);
  bool Out_Of_Time() const;

  const Movie& movie_;
  Device_Fonts& device_fonts_;
  Shape_Renderer renderer_;
  Bitmap_Cache bitmaps_;
  Bitmap_Lookup bitmap_lookup_;
  std::vector<std::shared_ptr<const Bitmap>> frame_bitmaps_;  // held while a picture is drawn
  Font_Table fonts_;
  std::unordered_map<const Static_Text*, Text_Drawing> static_texts_;
  std::unordered_map<std::uint64_t, std::unique_ptr<Field_Entry>> fields_;
  std::vector<std::unique_ptr<Coverage_Mask>> spare_masks_;
  std::unordered_map<const Shape*, Rect> extents_;  // Point_Extent of the movie's shapes
  bool complete_ = true;
  double scale_ = 1, time_limit_ms_ = 0;
  std::chrono::steady_clock::time_point started_;
  int layers_left_ = 0, masks_left_ = 0;
  std::uint64_t picture_ = 0;
};

}  // namespace tivolda::flash
