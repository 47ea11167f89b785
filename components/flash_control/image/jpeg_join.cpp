// Joining JPEG streams: the marker walk of the picture header reader, with
// the stray SOI and EOI markers left out.
#include "jpeg_join.hpp"

#include "picture_header.hpp"

namespace tivolda::flash {

std::vector<std::uint8_t> Joined_Jpeg(std::initializer_list<Span> streams) {
  std::vector<std::uint8_t> out{0xFF, kJpegSoi};
  for (const Span stream : streams) {
    const bool scanned = Walk_Jpeg(stream, [&out](const Jpeg_Segment& s) {
      if (s.marker != kJpegSoi && s.marker != kJpegEoi) out.insert(out.end(), s.bytes.data, s.bytes.data + s.bytes.size);
      return true;
    });
    if (scanned) break;
  }
  if (out.size() < 4 || out[out.size() - 2] != 0xFF || out.back() != kJpegEoi) {
    out.push_back(0xFF);
    out.push_back(kJpegEoi);
  }
  return out;
}

}  // namespace tivolda::flash
