// MPEG audio layer III frames in a movie's sound data: the 4-byte header of
// MPEG-1, 2 and 2.5 (sync, version, layer, bit rate, rate, padding,
// channels) and a walk over the whole frames of one stream. Bytes that are
// no frame are passed over; a frame whose rate or channels differ from the
// stream's first is left out; a frame cut short by the end of the data is
// not given. The first frame is taken as such when the next follows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "characters.hpp"

namespace tivolda::flash {

struct Mp3_Frame_Header {
  int rate = 0;          // Hz
  int channels = 0;      // 1 or 2
  int bitrate_kbps = 0;
  int samples = 0;       // frames of samples it decodes to: 1152 (MPEG-1) or 576
  std::size_t bytes = 0;  // header and body
  bool Same_Stream(const Mp3_Frame_Header& o) const { return rate == o.rate && channels == o.channels; }
};

// The header at `p` (at least 4 bytes), or nothing when it is none of a
// layer III frame of a fixed bit rate.
std::optional<Mp3_Frame_Header> Read_Mp3_Header(const std::uint8_t* p);

class Mp3_Frame_Walker {
 public:
  // The stream's format comes from its first frame, or from `stream` (the
  // blocks of a streamed sound carry on one stream).
  explicit Mp3_Frame_Walker(Span data, std::optional<Mp3_Frame_Header> stream = std::nullopt)
      : data_(data), stream_(stream) {}

  struct Frame {
    Span bytes;
    Mp3_Frame_Header header;
  };
  std::optional<Frame> Next();
  // The next frames that follow one another in the data with nothing in
  // between, at most `most_frames` of them and `most_bytes` together (but
  // one frame at least): for a decoder to take in one call.
  struct Run {
    Span bytes;
    std::size_t frames = 0, samples = 0;
  };
  std::optional<Run> Next_Run(std::size_t most_frames, std::size_t most_bytes);
  void Restart() { at_ = 0; }
  // The stream's format once a frame has been found (or given).
  const std::optional<Mp3_Frame_Header>& stream() const { return stream_; }

 private:
  bool Followed_By_Frame(std::size_t next, const Mp3_Frame_Header& first) const;

  Span data_;
  std::optional<Mp3_Frame_Header> stream_;
  std::size_t at_ = 0;
};

}  // namespace tivolda::flash
