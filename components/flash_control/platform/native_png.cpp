// PNG through libpng's reading interface: every colour type and depth to
// 8-bit RGBA (palettes and transparency tables expanded, 16-bit channels cut
// to their high byte, grey made RGB, no gamma applied, as other decoders
// show PNG files), then premultiplied. Damaged or truncated data gives
// nothing. libpng reports errors by longjmp; the two calls that may jump
// (the header, the rows) are C-style functions below whose frames hold no
// object with a destructor, so a jump skips no clean-up.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "geometry.hpp"
#include "native_codecs.hpp"

namespace tivolda::flash::native {
namespace {

struct Reader {
  Span data;
  std::size_t at;
};

void Read(png_structp png, png_bytep out, png_size_t wanted) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  if (reader->data.size - reader->at < wanted) png_error(png, "data ends early");
  std::memcpy(out, reader->data.data + reader->at, wanted);
  reader->at += wanted;
}

void On_Error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void On_Warning(png_structp, png_const_charp) {}

// The header, and the transforms that give 8-bit RGBA rows. False on error.
bool Read_Header(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return png_get_rowbytes(png, info) == std::size_t{*width} * 4;
}

bool Read_Rows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

struct Png_Read {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, On_Error, On_Warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  ~Png_Read() { png_destroy_read_struct(&png, &info, nullptr); }
  Png_Read() = default;
  Png_Read(const Png_Read&) = delete;
  Png_Read& operator=(const Png_Read&) = delete;
};

}  // namespace

std::optional<Bitmap> Decode_Png(Span data) {
  Png_Read read;
  if (read.info == nullptr) return std::nullopt;
  Reader reader{data, 0};
  png_set_read_fn(read.png, &reader, Read);
  png_set_user_limits(read.png, Bitmap::kMaxSide, Bitmap::kMaxSide);
  png_set_chunk_malloc_max(read.png, 1 << 20);  // text and profile chunks inflate no further
  png_uint_32 width = 0, height = 0;
  if (!Read_Header(read.png, read.info, &width, &height) || !Bitmap::Fits(width, height)) return std::nullopt;
  const std::size_t count = std::size_t{width} * height;
  std::vector<png_byte> rgba(count * 4);
  std::vector<png_bytep> rows(height);
  for (std::size_t y = 0; y < height; ++y) rows[y] = rgba.data() + y * width * 4;
  if (!Read_Rows(read.png, rows.data())) return std::nullopt;
  Bitmap bitmap;
  bitmap.width = static_cast<int>(width);
  bitmap.height = static_cast<int>(height);
  bitmap.pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    bitmap.pixels[i] = Premultiplied(Rgba{rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]});
  bitmap.Update_Opaque();
  return bitmap;
}

}  // namespace tivolda::flash::native
