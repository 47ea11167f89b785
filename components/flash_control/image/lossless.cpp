// The lossless formats: one table row a format (bytes a pixel and the pixel
// reader), the colour table, and rows read from the bounded inflation.
#include "lossless.hpp"

#include <algorithm>
#include <vector>

#include "inflate_bounded.hpp"

namespace tivolda::flash {
namespace {

std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// A premultiplied colour as the file gives it, each colour no more than alpha.
std::uint32_t Clamped(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Argb(a, std::min(r, a), std::min(g, a), std::min(b, a));
}

std::uint32_t Five_To_Eight(std::uint32_t v) { return (v << 3) | (v >> 2); }

struct Context {
  bool alpha = false;                  // Lossless2
  const std::vector<std::uint32_t>* table = nullptr;
};

using Pixel_Reader = std::uint32_t (*)(const std::uint8_t* p, const Context& c);

struct Format {
  std::uint8_t id;
  std::size_t bytes_per_pixel;
  bool colour_mapped;
  Pixel_Reader read;
};

constexpr Format kFormats[] = {
    {3, 1, true,
     [](const std::uint8_t* p, const Context& c) { return *p < c.table->size() ? (*c.table)[*p] : 0u; }},
    {4, 2, false,
     [](const std::uint8_t* p, const Context&) {
       const std::uint32_t v = (std::uint32_t{p[0]} << 8) | p[1];
       return Argb(255, Five_To_Eight((v >> 10) & 31), Five_To_Eight((v >> 5) & 31), Five_To_Eight(v & 31));
     }},
    {5, 4, false,
     [](const std::uint8_t* p, const Context& c) {
       return c.alpha ? Clamped(p[0], p[1], p[2], p[3]) : Argb(255, p[1], p[2], p[3]);
     }},
};

std::vector<std::uint32_t> Colour_Table(const std::uint8_t* p, std::size_t entries, bool alpha) {
  std::vector<std::uint32_t> table(entries);
  for (std::uint32_t& entry : table) {
    entry = alpha ? Clamped(p[3], p[0], p[1], p[2]) : Argb(255, p[0], p[1], p[2]);
    p += alpha ? 4 : 3;
  }
  return table;
}

}  // namespace

std::optional<Bitmap> Decode_Lossless(const Bitmap_Definition& definition) {
  const auto* format = std::find_if(std::begin(kFormats), std::end(kFormats),
                                    [&](const Format& f) { return f.id == definition.format; });
  if (format == std::end(kFormats) || !Bitmap::Fits(definition.width, definition.height)) return std::nullopt;
  const bool alpha = definition.kind == Bitmap_Definition::Kind::Lossless_Alpha;
  const std::size_t width = definition.width, height = definition.height;
  const std::size_t entries = format->colour_mapped ? std::size_t{definition.color_table_size} + 1 : 0;
  const std::size_t table_bytes = entries * (alpha ? 4 : 3);
  const std::size_t stride = (width * format->bytes_per_pixel + 3) & ~std::size_t{3};
  const std::vector<std::uint8_t> data = Inflate_Bounded(definition.image, table_bytes + stride * height);
  if (data.size() <= table_bytes) return std::nullopt;

  const std::vector<std::uint32_t> table = Colour_Table(data.data(), entries, alpha);
  const Context context{alpha, &table};
  Bitmap bitmap;
  bitmap.width = definition.width;
  bitmap.height = definition.height;
  bitmap.pixels.assign(width * height, 0);
  const std::size_t whole_pixels_bytes = data.size() - table_bytes;
  for (std::size_t y = 0; y < height; ++y) {
    const std::size_t row = y * stride;
    if (row >= whole_pixels_bytes) break;
    const std::size_t in_row = std::min(width, (whole_pixels_bytes - row) / format->bytes_per_pixel);
    const std::uint8_t* p = data.data() + table_bytes + row;
    std::uint32_t* out = bitmap.pixels.data() + y * width;
    for (std::size_t x = 0; x < in_row; ++x, p += format->bytes_per_pixel) out[x] = format->read(p, context);
  }
  bitmap.Update_Opaque();
  return bitmap;
}

}  // namespace tivolda::flash
