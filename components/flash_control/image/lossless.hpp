// DefineBitsLossless and DefineBitsLossless2: a zlib stream of an optional
// colour table and rows of pixels, each row padded to 32 bits.
//   format 3: 8-bit indexes into a table of RGB (Lossless) or RGBA
//             (Lossless2) entries
//   format 4: 15-bit RGB, 5-5-5 in a big-endian 16-bit word, the top bit unused
//   format 5: 32 bits a pixel: X R G B (Lossless, X ignored) or A R G B
//             (Lossless2, colours already multiplied by alpha)
#pragma once

#include <optional>

#include "bitmap.hpp"
#include "characters.hpp"

namespace tivolda::flash {

// The pixels, premultiplied. A colour of a Lossless2 bitmap above its alpha
// is lowered to the alpha (the format says colours come premultiplied); an
// index past the colour table is transparent. Only as many bytes are
// inflated as the declared size needs; data that ends early leaves the rest
// transparent; a size over the bitmap bounds, an unknown format, a colour
// table cut short or no pixel at all gives nothing.
std::optional<Bitmap> Decode_Lossless(const Bitmap_Definition& definition);

}  // namespace tivolda::flash
