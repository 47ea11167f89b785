// PNG through libpng's simplified writing interface.
#include <png.h>

#include <cerrno>
#include <cstring>

#include "files.hpp"
#include "picture_file.hpp"

namespace tivolda::flash {

bool Write_Png(const std::string& path, const Surface& surface, std::string& error) {
  const Output_File file = Open_For_Writing(path);
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  const std::vector<std::uint8_t> rgb = Rgb_Rows(surface);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface.width());
  image.height = static_cast<png_uint_32>(surface.height());
  image.format = PNG_FORMAT_RGB;
  const bool ok = png_image_write_to_stdio(&image, file.get(), 0, rgb.data(), 0, nullptr) != 0;
  if (!ok) error = image.message[0] ? image.message : "libpng could not write it";
  png_image_free(&image);
  return ok && std::ferror(file.get()) == 0;
}

}  // namespace tivolda::flash
