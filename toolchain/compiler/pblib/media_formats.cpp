#include "media_formats.hpp"

#include <algorithm>
#include <cstring>

namespace pblib {
namespace {

std::uint32_t Big_Endian_16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
std::uint32_t Big_Endian_32(const std::uint8_t* p) { return (Big_Endian_16(p) << 16) | Big_Endian_16(p + 2); }
std::uint32_t Little_Endian_32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
bool Starts_With(const std::uint8_t* bytes, std::size_t available, const char* magic, std::size_t length) {
  return available >= length && std::memcmp(bytes, magic, length) == 0;
}

// Marker segments up to the end-of-image marker; the entropy-coded data
// after a start-of-scan runs to the next marker that is neither a stuffed
// zero nor a restart.
std::size_t Jpeg_End(const std::uint8_t* b, std::size_t n) {
  std::size_t i = 2;
  while (i + 1 < n) {
    if (b[i] != 0xFF) return n;
    while (i + 1 < n && b[i + 1] == 0xFF) ++i;  // fill bytes
    if (i + 1 >= n) break;
    const std::uint8_t marker = b[i + 1];
    i += 2;
    if (marker == 0xD9) return i;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (i + 2 > n) break;
    i += Big_Endian_16(b + i);
    if (marker != 0xDA) continue;
    while (i + 1 < n && !(b[i] == 0xFF && b[i + 1] != 0 && !(b[i + 1] >= 0xD0 && b[i + 1] <= 0xD7))) ++i;
  }
  return n;
}

std::size_t Png_End(const std::uint8_t* b, std::size_t n) {
  std::size_t i = 8;
  while (i + 12 <= n) {
    const std::size_t length = Big_Endian_32(b + i);
    if (length > n - i - 12) break;
    const bool last = std::memcmp(b + i + 4, "IEND", 4) == 0;
    i += 12 + length;
    if (last) return i;
  }
  return n;
}

}  // namespace

Picture_Span Find_Picture(const std::uint8_t* bytes, std::size_t available) {
  if (Starts_With(bytes, available, "\xFF\xD8\xFF", 3)) return {Picture_Format::Jpeg, Jpeg_End(bytes, available)};
  if (Starts_With(bytes, available, "\x89PNG\r\n\x1A\n", 8)) return {Picture_Format::Png, Png_End(bytes, available)};
  if (Starts_With(bytes, available, "BM", 2) && available >= 14) {
    const std::size_t size = Little_Endian_32(bytes + 2);
    return {Picture_Format::Bmp, size >= 14 ? std::min(size, available) : available};
  }
  return {Picture_Format::Unknown, available};
}

std::optional<Wave_Sound> Parse_Wave(const std::uint8_t* bytes, std::size_t available) {
  if (available < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
    return std::nullopt;
  const std::size_t end = std::min<std::size_t>(available, std::size_t{Little_Endian_32(bytes + 4)} + 8);
  Wave_Sound wave;
  bool have_data = false;
  std::size_t i = 12;
  while (i + 8 <= end) {
    const std::uint8_t* chunk = bytes + i;
    const std::size_t size = std::min<std::size_t>(Little_Endian_32(chunk + 4), end - i - 8);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      wave.format.assign(chunk + 8, chunk + 8 + size);
      if (wave.format.size() < 18) wave.format.resize(18, 0);  // PCM: no extra bytes
    } else if (std::memcmp(chunk, "data", 4) == 0 && !have_data) {
      wave.samples = chunk + 8;
      wave.sample_bytes = size;
      have_data = true;
    }
    i += 8 + size + (size & 1);
  }
  if (wave.format.empty() || !have_data) return std::nullopt;
  return wave;
}

}  // namespace pblib
