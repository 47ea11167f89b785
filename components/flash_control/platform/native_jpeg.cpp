// JPEG through libjpeg-turbo's TurboJPEG interface: the header first (size
// and colour space), then the whole picture as RGB. A warning (such as data
// that ends early) keeps what was decoded; an error gives nothing. The
// number of progressive scans is limited.
#include <turbojpeg.h>

#include <memory>
#include <vector>

#include "geometry.hpp"
#include "native_codecs.hpp"

namespace tivolda::flash::native {
namespace {

struct Tj_Destroy {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Tj_Handle = std::unique_ptr<void, Tj_Destroy>;

}  // namespace

std::optional<Bitmap> Decode_Jpeg(Span data) {
  const Tj_Handle tj(tjInitDecompress());
  if (!tj) return std::nullopt;
  const auto size = static_cast<unsigned long>(data.size);
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(tj.get(), data.data, size, &width, &height, &subsampling, &colorspace) != 0)
    return std::nullopt;
  if (!Bitmap::Fits(width, height) || colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) return std::nullopt;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<unsigned char> rgb(count * 3);
  if (tjDecompress2(tj.get(), data.data, size, rgb.data(), width, 0, height, TJPF_RGB,
                    TJFLAG_ACCURATEDCT | TJFLAG_LIMITSCANS) != 0 &&
      tjGetErrorCode(tj.get()) != TJERR_WARNING)
    return std::nullopt;
  Bitmap bitmap;
  bitmap.width = width;
  bitmap.height = height;
  bitmap.pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    bitmap.pixels[i] = Premultiplied(Rgba{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 255});
  bitmap.opaque = true;
  return bitmap;
}

}  // namespace tivolda::flash::native
