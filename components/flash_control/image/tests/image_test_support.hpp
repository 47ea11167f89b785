// What the image tests share: bytes and spans, zlib streams made here, the
// small pictures of fixtures/ (made by fixtures/make_fixtures.sh), bitmap
// definitions that own their bytes, and pixels written as 0xAARRGGBB.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bitmap.hpp"
#include "characters.hpp"

namespace tivolda::flash::testing {

using Bytes = std::vector<std::uint8_t>;

inline Span Span_Of(const Bytes& bytes) { return Span{bytes.data(), bytes.size()}; }

inline Bytes Zlib(const Bytes& plain) {
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  Bytes out(size);
  compress2(out.data(), &size, plain.data(), static_cast<uLong>(plain.size()), Z_BEST_COMPRESSION);
  out.resize(size);
  return out;
}

// A zlib stream of `count` zero bytes, made without holding them.
inline Bytes Zlib_Zeros(std::size_t count) {
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  const Bytes zeros(1 << 20, 0);
  Bytes out;
  std::uint8_t chunk[1 << 14];
  for (;;) {
    const std::size_t now = std::min(count, zeros.size());
    count -= now;
    z.next_in = const_cast<Bytef*>(zeros.data());
    z.avail_in = static_cast<uInt>(now);
    const int flush = count == 0 ? Z_FINISH : Z_NO_FLUSH;
    int result = Z_OK;
    do {
      z.next_out = chunk;
      z.avail_out = sizeof chunk;
      result = deflate(&z, flush);
      out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
    } while (z.avail_out == 0);
    if (flush == Z_FINISH && result == Z_STREAM_END) break;
  }
  deflateEnd(&z);
  return out;
}

// A zlib bomb: 256 MiB of zeros in about 250 KiB, made once.
inline const Bytes& Zlib_Bomb() {
  static const Bytes bomb = Zlib_Zeros(std::size_t{256} << 20);
  return bomb;
}

inline Bytes Fixture(const std::string& name) {
#ifdef _WIN32
  const std::string path = "Z:" TIVOLDA_IMAGE_FIXTURES "/" + name;
#else
  const std::string path = TIVOLDA_IMAGE_FIXTURES "/" + name;
#endif
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A bitmap definition with the bytes its spans point into.
struct Owned_Definition {
  Bitmap_Definition definition;
  Bytes image, alpha;

  const Bitmap_Definition& get() {
    definition.image = Span_Of(image);
    definition.alpha = Span_Of(alpha);
    return definition;
  }
};

constexpr std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Whether two pixels differ by at most `tolerance` in every channel.
inline bool Near(std::uint32_t got, std::uint32_t want, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
    if (a - b > tolerance || b - a > tolerance) return false;
  }
  return true;
}

}  // namespace tivolda::flash::testing
