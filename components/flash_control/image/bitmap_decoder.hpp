// A bitmap character's definition to its pixels (premultiplied 0xAARRGGBB,
// `opaque` set from them):
//   DefineBits          the image's JPEG stream joined with the movie's
//                       JPEGTables stream
//   DefineBitsJPEG2     JPEG, PNG or GIF data, told by its signature
//   DefineBitsJPEG3, 4  the same, a JPEG's colours with the zlib alpha plane
//                       (one byte a pixel, rows of the picture's width):
//                       the colours are taken as already multiplied by the
//                       alpha, as Flash writes them, and lowered to it where
//                       above; a missing or short plane leaves the pixels it
//                       does not reach opaque; PNG and GIF data keep their
//                       own alpha and the plane is not used. JPEG4's
//                       deblocking filter is not applied.
//   DefineBitsLossless, DefineBitsLossless2: see lossless.hpp
// Pictures above the bitmap bounds are refused before they are allocated (by
// the decoder, from the header); damaged data gives nothing or the part that
// could be read.
#pragma once

#include <optional>

#include "bitmap.hpp"
#include "characters.hpp"
#include "image_decoder.hpp"

namespace tivolda::flash {

std::optional<Bitmap> Decode_Bitmap(const Bitmap_Definition& definition, Span jpeg_tables, Image_Decoder& decoder);

}  // namespace tivolda::flash
