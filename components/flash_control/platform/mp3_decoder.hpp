// The platform's MPEG audio layer III decoder: the frames of one stream in,
// 16-bit samples out. Windows uses the Audio Compression Manager's MPEG
// Layer-3 codec; the native tree libmpg123.
//
// The caller hands over whole frames, a few at a time, that it has already
// checked (sync, layer III, the stream's rate and channels); a frame whose
// body is damaged gives silence or nothing. What one call appends is bounded
// by the frames handed over (a codec may hold one frame back).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "characters.hpp"

namespace tivolda::flash {

struct Mp3_Stream_Format {
  int rate = 44100;  // one of MPEG-1, 2 and 2.5's nine rates
  int channels = 2;  // 1 or 2
  int bitrate_kbps = 128;  // of the first frame: a codec may want it
};

class Mp3_Decoder {
 public:
  virtual ~Mp3_Decoder() = default;
  // Decodes whole frames (each header and body, one after the other; at
  // most 8 of them, 4 KiB together) and appends what comes out: interleaved
  // samples at the stream's rate and channels.
  virtual void Decode(Span frames, std::vector<std::int16_t>& out) = 0;
  // Forgets what earlier frames left behind, before frames from elsewhere.
  virtual void Reset() = 0;
};

// Null when the platform cannot decode the format.
std::unique_ptr<Mp3_Decoder> Make_Platform_Mp3_Decoder(const Mp3_Stream_Format& format);

}  // namespace tivolda::flash
