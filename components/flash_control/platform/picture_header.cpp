// Picture formats by signature and sizes from headers: PNG's IHDR, GIF's
// logical screen and first image descriptor, JPEG's first start-of-frame.
#include "picture_header.hpp"

#include <algorithm>
#include <cstring>

namespace tivolda::flash {
namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool Starts_With(Span data, const void* prefix, std::size_t n) {
  return data.size >= n && std::memcmp(data.data, prefix, n) == 0;
}

std::uint32_t Big16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
std::uint32_t Big32(const std::uint8_t* p) { return (Big16(p) << 16) | Big16(p + 2); }
std::uint32_t Little16(const std::uint8_t* p) { return (std::uint32_t{p[1]} << 8) | p[0]; }

// Start-of-frame markers: C0..CF without DHT (C4), JPG (C8) and DAC (CC).
bool Is_Start_Of_Frame(std::uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

std::optional<Picture_Header> Jpeg_Header(Span data) {
  std::optional<Picture_Header> found;
  Walk_Jpeg(data, [&](const Jpeg_Segment& s) {
    if (!Is_Start_Of_Frame(s.marker)) return true;
    // FF Cn, length (2), precision (1), lines (2), samples per line (2)
    if (s.bytes.size >= 9) found = Picture_Header{Picture_Format::Jpeg, Big16(s.bytes.data + 7), Big16(s.bytes.data + 5)};
    return false;
  });
  if (found && (found->width == 0 || found->height == 0)) return std::nullopt;  // height from a later DNL: refused
  return found;
}

std::optional<Picture_Header> Png_Header(Span data) {
  // signature, IHDR length (4), "IHDR", width (4), height (4)
  if (data.size < 24 || std::memcmp(data.data + 12, "IHDR", 4) != 0) return std::nullopt;
  return Picture_Header{Picture_Format::Png, Big32(data.data + 16), Big32(data.data + 20)};
}

std::optional<Picture_Header> Gif_Header(Span data) {
  // "GIF8?a", screen width (2), height (2), flags (1), background (1), aspect (1), [global table]
  if (data.size < 13) return std::nullopt;
  const std::uint8_t* d = data.data;
  Picture_Header h{Picture_Format::Gif, Little16(d + 6), Little16(d + 8)};
  std::size_t p = 13;
  if (d[10] & 0x80) p += 3u << ((d[10] & 7) + 1);
  // Extensions up to the first image descriptor, whose size counts too.
  while (p < data.size) {
    if (d[p] == 0x2C) {
      if (data.size - p < 9) return std::nullopt;
      h.width = std::max<std::int64_t>(h.width, Little16(d + p + 5));
      h.height = std::max<std::int64_t>(h.height, Little16(d + p + 7));
      return h;
    }
    if (d[p] != 0x21 || data.size - p < 2) break;
    p += 2;  // introducer, label, then sub-blocks up to an empty one
    while (p < data.size && d[p] != 0) p += std::size_t{d[p]} + 1;
    ++p;
  }
  return std::nullopt;
}

}  // namespace

Picture_Format Format_Of(Span data) {
  if (Starts_With(data, kPngSignature, sizeof kPngSignature)) return Picture_Format::Png;
  if (Starts_With(data, "GIF87a", 6) || Starts_With(data, "GIF89a", 6)) return Picture_Format::Gif;
  if (data.size >= 2 && data.data[0] == 0xFF) return Picture_Format::Jpeg;
  return Picture_Format::Unknown;
}

std::optional<Picture_Header> Read_Picture_Header(Span data) {
  switch (Format_Of(data)) {
    case Picture_Format::Jpeg: return Jpeg_Header(data);
    case Picture_Format::Png: return Png_Header(data);
    case Picture_Format::Gif: return Gif_Header(data);
    case Picture_Format::Unknown: break;
  }
  return std::nullopt;
}

}  // namespace tivolda::flash
