// Chooses the paint of a fill style.
#include "paint.hpp"

namespace tivolda::flash::raster {

std::unique_ptr<Paint> Make_Paint(const Fill_Style& fill, const Matrix& to_device, const Color_Transform& color,
                                  const Bitmap_Lookup& bitmaps) {
  switch (fill.kind) {
    case Fill_Style::Kind::Solid:
      return std::make_unique<Solid_Paint>(Premultiplied(color.Apply(fill.color)));
    case Fill_Style::Kind::Linear:
    case Fill_Style::Kind::Radial:
    case Fill_Style::Kind::Focal:
      return Make_Gradient_Paint(fill, to_device, color);
    case Fill_Style::Kind::Bitmap: {
      const Bitmap* bitmap = bitmaps ? bitmaps(fill.bitmap) : nullptr;
      if (bitmap == nullptr || bitmap->width <= 0 || bitmap->height <= 0 ||
          bitmap->pixels.size() < static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height))
        return nullptr;
      return Make_Bitmap_Paint(fill, *bitmap, to_device, color);
    }
  }
  return nullptr;
}

}  // namespace tivolda::flash::raster
