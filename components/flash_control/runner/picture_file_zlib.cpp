// PNG written with zlib: the signature, IHDR (8-bit RGB), one IDAT of the
// rows each after filter type 0, IEND; every chunk with its CRC-32.
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "files.hpp"
#include "picture_file.hpp"

namespace tivolda::flash {

namespace {

void Put_U32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  Put_U32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put_U32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

bool Write_Png(const std::string& path, const Surface& surface, std::string& error) {
  const std::vector<std::uint8_t> rgb = Rgb_Rows(surface);
  const std::size_t stride = static_cast<std::size_t>(surface.width()) * 3;
  std::vector<std::uint8_t> filtered;
  filtered.reserve(rgb.size() + static_cast<std::size_t>(surface.height()));
  for (int y = 0; y < surface.height(); ++y) {
    filtered.push_back(0);
    const auto row = rgb.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride);
    filtered.insert(filtered.end(), row, row + static_cast<std::ptrdiff_t>(stride));
  }
  uLongf packed_size = compressBound(static_cast<uLong>(filtered.size()));
  std::vector<std::uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, filtered.data(), static_cast<uLong>(filtered.size()), 6) != Z_OK) {
    error = "zlib could not compress the picture";
    return false;
  }
  packed.resize(packed_size);
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Put_U32(header, static_cast<std::uint32_t>(surface.width()));
  Put_U32(header, static_cast<std::uint32_t>(surface.height()));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filtering, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", {});
  const Output_File file = Open_For_Writing(path);
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  if (std::fwrite(png.data(), 1, png.size(), file.get()) != png.size()) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace tivolda::flash
