// The native tree's decoders, one a format, each on a Debian library:
// JPEG with libjpeg-turbo (its TurboJPEG interface, which reports errors by
// return value), PNG with libpng's simplified reader, GIF with giflib. Each
// refuses a size the library reports above the bitmap bounds before it
// allocates, and gives premultiplied pixels.
#pragma once

#include <optional>

#include "bitmap.hpp"
#include "characters.hpp"

namespace tivolda::flash::native {

std::optional<Bitmap> Decode_Jpeg(Span data);
std::optional<Bitmap> Decode_Png(Span data);
std::optional<Bitmap> Decode_Gif(Span data);

}  // namespace tivolda::flash::native
