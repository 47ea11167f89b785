// What fills a style's pixels: one colour, a gradient or a bitmap, already
// through the placement's colour transform, evaluated at pixel centres in
// device space.
#pragma once

#include <cstdint>
#include <memory>

#include "shape_renderer.hpp"

namespace tivolda::flash::raster {

class Paint {
 public:
  virtual ~Paint() = default;
  // n premultiplied colours of row y from column x.
  virtual void Shade(int x, int y, int n, std::uint32_t* out) const = 0;

  bool solid() const { return solid_; }
  std::uint32_t color() const { return color_; }  // solid paints: the premultiplied colour
  double cost() const { return cost_; }            // work a pixel takes, a solid pixel being 1
  double setup() const { return setup_; }          // work making the paint took (a gradient's table)

 protected:
  bool solid_ = false;
  std::uint32_t color_ = 0;
  double cost_ = 1;
  double setup_ = 0;
};

class Solid_Paint final : public Paint {
 public:
  explicit Solid_Paint(std::uint32_t premultiplied) {
    solid_ = true;
    color_ = premultiplied;
    cost_ = (premultiplied >> 24) == 255 ? 1 : 2;  // blending reads what is there
  }
  void Shade(int, int, int n, std::uint32_t* out) const override {
    for (int i = 0; i < n; ++i) out[i] = color_;
  }
};

// The paint of a fill style under `to_device` (shape space to device pixels), or null when it draws nothing.
std::unique_ptr<Paint> Make_Paint(const Fill_Style& fill, const Matrix& to_device, const Color_Transform& color,
                                  const Bitmap_Lookup& bitmaps);
std::unique_ptr<Paint> Make_Gradient_Paint(const Fill_Style& fill, const Matrix& to_device,
                                           const Color_Transform& color);
std::unique_ptr<Paint> Make_Bitmap_Paint(const Fill_Style& fill, const Bitmap& bitmap, const Matrix& to_device,
                                         const Color_Transform& color);

}  // namespace tivolda::flash::raster
