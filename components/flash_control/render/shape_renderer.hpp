// Draws shapes into a surface: the fills of each style group under the
// format's rule (fill0 on an edge's left, fill1 on its right; per fill
// style even-odd, or non-zero for DefineShape4's winding flag), then its
// lines; solid, gradient and bitmap paints; anti-aliased. The work one
// frame may take is bounded (Set_Budget), so no shape can stall a frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "bitmap.hpp"
#include "characters.hpp"
#include "surface.hpp"

namespace tivolda::flash {

using Bitmap_Lookup = std::function<const Bitmap*(std::uint16_t id)>;

struct Draw_Target {
  Surface* surface = nullptr;
  Pixel_Rect clip;                     // nothing is drawn outside it
  const Coverage_Mask* mask = nullptr; // when set, every pixel drawn is scaled by its coverage
};

class Shape_Renderer {
 public:
  // What one frame may take: a few tens of milliseconds of drawing on a current processor
  // (measured by the renderer's benchmark: 0.6 to 2.5 million units a millisecond in the 32-bit
  // player, depending on the scene). Work is counted in pixels painted (an opaque solid pixel 1,
  // translucent 2, gradients 3 to 5, bitmaps 5 to 12), in the cells of scan conversion (each row
  // and column an edge crosses, 8 each), in straight pieces made and in gradient tables built.
  static constexpr double kFrameWork = 3e7;

  Shape_Renderer();
  ~Shape_Renderer();
  Shape_Renderer(Shape_Renderer&&) noexcept;
  Shape_Renderer& operator=(Shape_Renderer&&) noexcept;

  // Work for one frame, counted in edge rows and pixels: what exceeds it is left out
  // (a style group's fills or lines whose edges alone exceed what is left are not drawn;
  // painting stops where the work runs out).
  void Set_Budget(double work);
  double budget() const;

  // The shape under `to_device` (twips to device pixels), its colours through `color`.
  void Draw(const Shape& shape, const Matrix& to_device, const Color_Transform& color, const Draw_Target& target,
            const Bitmap_Lookup& bitmaps);
  // As Draw, and the coverage of the shape's passes is kept (with the shape) to draw them again
  // from it while the shape, the matrix and the clip stay the same: the same pixels and the same
  // work charged, without converting the edges again. At most kKeptBytes are kept; what was drawn
  // longest ago goes first.
  static constexpr std::size_t kKeptBytes = std::size_t{32} << 20;
  void Draw_Kept(const std::shared_ptr<const Shape>& shape, const Matrix& to_device, const Color_Transform& color,
                 const Draw_Target& target, const Bitmap_Lookup& bitmaps);
  // Every fill of the shape painted in one colour (glyphs of text); lines are not drawn.
  void Draw_Solid(const Shape& shape, const Matrix& to_device, Rgba color, const Draw_Target& target);
  // The area the shape covers, fills and lines, added (max) into the mask: for clipping layers.
  void Draw_Coverage(const Shape& shape, const Matrix& to_device, Coverage_Mask& mask, const Pixel_Rect& clip);
  // The device pixels the shape may touch (its bounds, lines included).
  static Pixel_Rect Device_Bounds(const Shape& shape, const Matrix& to_device);
  // Every device pixel drawing the shape may touch, whatever its declared bounds say: `extent`
  // holds all its points (Point_Extent), the lines reach out from them by their widths, joins
  // and caps, and anti-aliasing one pixel further.
  static Pixel_Rect Device_Reach(const Shape& shape, const Rect& extent, const Matrix& to_device);
  static Rect Point_Extent(const Shape& shape);

 private:
  struct Scratch;
  struct Kept;
  void Draw_Passes(const Shape& shape, const std::shared_ptr<const Shape>* keep, const Matrix& to_device,
                   const Color_Transform& color, const Draw_Target& target, const Bitmap_Lookup& bitmaps);
  std::unique_ptr<Scratch> scratch_;
  std::unique_ptr<Kept> kept_;
  double budget_ = kFrameWork;
};

}  // namespace tivolda::flash
