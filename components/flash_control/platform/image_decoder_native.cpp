// The native tree's picture decoder: the header's size is checked first,
// then the data goes to the library of its format.
#include "image_decoder.hpp"
#include "native_codecs.hpp"
#include "picture_header.hpp"

namespace tivolda::flash {
namespace {

class Native_Image_Decoder final : public Image_Decoder {
 public:
  std::optional<Bitmap> Decode(Span data) override {
    const std::optional<Picture_Header> header = Read_Picture_Header(data);
    if (!header || !Bitmap::Fits(header->width, header->height)) return std::nullopt;
    switch (header->format) {
      case Picture_Format::Jpeg: return native::Decode_Jpeg(data);
      case Picture_Format::Png: return native::Decode_Png(data);
      case Picture_Format::Gif: return native::Decode_Gif(data);
      case Picture_Format::Unknown: break;
    }
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<Image_Decoder> Make_Platform_Image_Decoder() { return std::make_unique<Native_Image_Decoder>(); }

}  // namespace tivolda::flash
