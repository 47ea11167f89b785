// GIF through giflib, which reports errors by return value: the first image
// of the file (its own size; the logical screen and later frames are not
// used), its colour table, the transparent colour of the graphic control
// extension before it, interlaced rows put in place. Data that ends inside
// the image keeps the rows read, the rest transparent.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "geometry.hpp"
#include "native_codecs.hpp"

namespace tivolda::flash::native {
namespace {

struct Reader {
  Span data;
  std::size_t at = 0;
};

int Read(GifFileType* gif, GifByteType* out, int wanted) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  const std::size_t n = std::min(reader->data.size - reader->at, static_cast<std::size_t>(std::max(wanted, 0)));
  if (n > 0) std::memcpy(out, reader->data.data + reader->at, n);
  reader->at += n;
  return static_cast<int>(n);
}

struct Gif_Close {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using Gif_File = std::unique_ptr<GifFileType, Gif_Close>;

// The rows of an image in the order the file gives them.
std::vector<int> Row_Order(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  return rows;
}

// Skips an extension's sub-blocks; gives the transparent colour of a graphic
// control extension.
bool Read_Extension(GifFileType* gif, int& transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
    GraphicsControlBlock control{};
    if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
  }
  while (block != nullptr)
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
  return true;
}

std::optional<Bitmap> Read_Image(GifFileType* gif, int transparent) {
  if (DGifGetImageDesc(gif) != GIF_OK) return std::nullopt;
  const GifImageDesc& desc = gif->Image;
  if (!Bitmap::Fits(desc.Width, desc.Height)) return std::nullopt;
  const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
  if (map == nullptr) return std::nullopt;
  Bitmap bitmap;
  bitmap.width = desc.Width;
  bitmap.height = desc.Height;
  bitmap.pixels.assign(static_cast<std::size_t>(desc.Width) * static_cast<std::size_t>(desc.Height), 0);
  std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
  int rows_read = 0;
  for (const int y : Row_Order(desc.Height, desc.Interlace)) {
    if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK) break;
    ++rows_read;
    std::uint32_t* row = bitmap.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(desc.Width);
    for (int x = 0; x < desc.Width; ++x) {
      const int index = line[static_cast<std::size_t>(x)];
      if (index == transparent || index >= map->ColorCount) continue;  // stays transparent
      const GifColorType& c = map->Colors[index];
      row[x] = Premultiplied(Rgba{c.Red, c.Green, c.Blue, 255});
    }
  }
  if (rows_read == 0) return std::nullopt;
  bitmap.Update_Opaque();
  return bitmap;
}

}  // namespace

std::optional<Bitmap> Decode_Gif(Span data) {
  Reader reader{data};
  int error = 0;
  const Gif_File gif(DGifOpen(&reader, Read, &error));
  if (!gif) return std::nullopt;
  int transparent = NO_TRANSPARENT_COLOR;
  GifRecordType type = UNDEFINED_RECORD_TYPE;
  while (DGifGetRecordType(gif.get(), &type) == GIF_OK) {
    if (type == IMAGE_DESC_RECORD_TYPE) return Read_Image(gif.get(), transparent);
    if (type != EXTENSION_RECORD_TYPE || !Read_Extension(gif.get(), transparent)) break;
  }
  return std::nullopt;
}

}  // namespace tivolda::flash::native
