// What a picture's first bytes tell before it is decoded: its format (by
// signature) and its size, so that a picture too large to hold is refused
// before any decoder allocates for it. Also the walk over a JPEG stream's
// marker segments that the size reader and the joining of JPEG streams share.
#pragma once

#include <cstdint>
#include <optional>

#include "characters.hpp"

namespace tivolda::flash {

enum class Picture_Format : std::uint8_t { Unknown, Jpeg, Png, Gif };

struct Picture_Header {
  Picture_Format format = Picture_Format::Unknown;
  std::int64_t width = 0, height = 0;
};

// PNG and GIF by their signatures; anything starting with a JPEG marker
// (0xFF) is taken as JPEG.
Picture_Format Format_Of(Span data);

// The format and the size the header declares (for GIF the larger of the
// logical screen and the first image); nothing when the header is missing,
// damaged or gives no size.
std::optional<Picture_Header> Read_Picture_Header(Span data);

// One marker segment of a JPEG stream: the marker code (the byte after 0xFF)
// and the segment's bytes from its 0xFF on. A start-of-scan segment runs to
// the end of the data (the entropy-coded data follows it).
struct Jpeg_Segment {
  std::uint8_t marker = 0;
  Span bytes;
};

constexpr std::uint8_t kJpegSoi = 0xD8, kJpegEoi = 0xD9, kJpegSos = 0xDA;

// Calls each(segment) for the segments in order, skipping bytes that are no
// marker, until the start of scan (given too), the end of the data, a
// damaged length, or each returning false. Returns whether the walk reached
// a start of scan.
template <typename Each>
bool Walk_Jpeg(Span data, Each each) {
  const std::uint8_t* d = data.data;
  const std::size_t n = data.size;
  std::size_t p = 0;
  while (p < n) {
    if (d[p] != 0xFF) {
      ++p;
      continue;
    }
    std::size_t q = p;
    while (q < n && d[q] == 0xFF) ++q;  // fill bytes
    if (q >= n) return false;
    const std::uint8_t marker = d[q];
    const std::size_t start = q - 1;
    if (marker == 0x00) {  // a stuffed zero outside any scan: junk
      p = q + 1;
      continue;
    }
    const bool standalone = marker == kJpegSoi || marker == kJpegEoi || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
    if (standalone) {
      if (!each(Jpeg_Segment{marker, Span{d + start, 2}})) return false;
      p = q + 1;
      continue;
    }
    if (n - q < 3) return false;
    const std::size_t length = (std::size_t{d[q + 1]} << 8) | d[q + 2];
    if (length < 2 || length > n - q - 1) return false;
    if (marker == kJpegSos) {
      each(Jpeg_Segment{marker, Span{d + start, n - start}});
      return true;
    }
    if (!each(Jpeg_Segment{marker, Span{d + start, q + 1 + length - start}})) return false;
    p = q + 1 + length;
  }
  return false;
}

}  // namespace tivolda::flash
