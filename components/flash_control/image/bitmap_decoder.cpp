// Each kind of bitmap definition to its decoding: the JPEG streams joined
// and cleaned for the platform decoder, the alpha plane applied, the
// lossless formats read here.
#include "bitmap_decoder.hpp"

#include <algorithm>
#include <vector>

#include "inflate_bounded.hpp"
#include "jpeg_join.hpp"
#include "lossless.hpp"
#include "picture_header.hpp"

namespace tivolda::flash {
namespace {

// What the decoder gives, if it keeps the bitmap's invariants.
std::optional<Bitmap> Decoded(Image_Decoder& decoder, Span data) {
  std::optional<Bitmap> bitmap = decoder.Decode(data);
  if (!bitmap || !Bitmap::Fits(bitmap->width, bitmap->height) ||
      bitmap->pixels.size() != static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height))
    return std::nullopt;
  return bitmap;
}

std::optional<Bitmap> Decoded_Jpeg(Image_Decoder& decoder, std::initializer_list<Span> streams) {
  const std::vector<std::uint8_t> joined = Joined_Jpeg(streams);
  return Decoded(decoder, Span{joined.data(), joined.size()});
}

bool Is_Jpeg(Span image) {
  const Picture_Format format = Format_Of(image);
  return format != Picture_Format::Png && format != Picture_Format::Gif;
}

// JPEG (cleaned of stray markers), PNG or GIF.
std::optional<Bitmap> Decoded_Embedded(Image_Decoder& decoder, Span image) {
  return Is_Jpeg(image) ? Decoded_Jpeg(decoder, {image}) : Decoded(decoder, image);
}

void Apply_Alpha_Plane(Bitmap& bitmap, Span zlib_alpha) {
  const std::vector<std::uint8_t> alpha = Inflate_Bounded(zlib_alpha, bitmap.pixels.size());
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    const std::uint32_t a = alpha[i], p = bitmap.pixels[i];
    const auto channel = [a, p](int shift) { return std::min((p >> shift) & 0xFF, a) << shift; };
    bitmap.pixels[i] = (a << 24) | channel(16) | channel(8) | channel(0);
  }
  bitmap.Update_Opaque();
}

}  // namespace

std::optional<Bitmap> Decode_Bitmap(const Bitmap_Definition& definition, Span jpeg_tables, Image_Decoder& decoder) {
  using Kind = Bitmap_Definition::Kind;
  switch (definition.kind) {
    case Kind::Jpeg_With_Tables: return Decoded_Jpeg(decoder, {jpeg_tables, definition.image});
    case Kind::Jpeg: return Decoded_Embedded(decoder, definition.image);
    case Kind::Jpeg_Alpha: {
      std::optional<Bitmap> bitmap = Decoded_Embedded(decoder, definition.image);
      if (bitmap && Is_Jpeg(definition.image) && !definition.alpha.empty()) Apply_Alpha_Plane(*bitmap, definition.alpha);
      return bitmap;
    }
    case Kind::Lossless:
    case Kind::Lossless_Alpha: return Decode_Lossless(definition);
  }
  return std::nullopt;
}

}  // namespace tivolda::flash
