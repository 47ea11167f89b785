// Fuzz target: any bytes as a bitmap definition, decoded by the image stage
// with the platform's decoder. The input: kind, lossless format, width,
// height, colour table size (one byte each), the length of the image data
// (two bytes, little-endian), the image data, then the rest as the alpha
// plane (JPEG3) or the movie's JPEG tables (DefineBits). Pictures whose
// header declares more than 2^18 pixels are left out to keep each round
// short (the bounds above that are tested on their own).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "bitmap_decoder.hpp"
#include "picture_header.hpp"

namespace {

using namespace tivolda::flash;

class Small_Pictures final : public Image_Decoder {
 public:
  std::optional<Bitmap> Decode(Span data) override {
    const std::optional<Picture_Header> header = Read_Picture_Header(data);
    if (header && Bitmap::Fits(header->width, header->height) && header->width * header->height > (std::int64_t{1} << 18))
      return std::nullopt;
    return platform_->Decode(data);
  }

 private:
  std::unique_ptr<Image_Decoder> platform_ = Make_Platform_Image_Decoder();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Small_Pictures decoder;
  if (size < 7) return 0;
  Bitmap_Definition d;
  d.kind = static_cast<Bitmap_Definition::Kind>(data[0] % 5);
  d.format = data[1];
  d.width = data[2];
  d.height = data[3];
  d.color_table_size = data[4];
  const std::size_t rest = size - 7;
  const std::size_t image = std::min<std::size_t>(rest, data[5] | (std::size_t{data[6]} << 8));
  d.image = Span{data + 7, image};
  const Span second{data + 7 + image, rest - image};
  d.alpha = second;
  const std::optional<Bitmap> bitmap = Decode_Bitmap(d, second, decoder);
  if (bitmap && bitmap->pixels.size() != static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height))
    __builtin_trap();
  return 0;
}
