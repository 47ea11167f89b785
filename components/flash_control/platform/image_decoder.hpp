// The platform's picture decoders: JPEG, PNG and GIF data to a bitmap.
// Windows uses WIC; the native tree libjpeg-turbo, libpng and giflib.
#pragma once

#include <memory>
#include <optional>

#include "bitmap.hpp"
#include "characters.hpp"

namespace tivolda::flash {

class Image_Decoder {
 public:
  virtual ~Image_Decoder() = default;
  // The format is told by the data's signature. Pictures larger than
  // Bitmap::kMaxSide or Bitmap::kMaxPixels are refused before they are
  // decoded; damaged data gives nothing.
  virtual std::optional<Bitmap> Decode(Span data) = 0;
};

// The decoder of the platform this library is built for.
std::unique_ptr<Image_Decoder> Make_Platform_Image_Decoder();

}  // namespace tivolda::flash
