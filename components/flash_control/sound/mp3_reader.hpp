// MP3 sounds through the platform's decoder: a DefineSound's data (the
// seek samples, SI16, then the frames: the samples to leave out at the
// start) as a reader, and the frames of a streamed sound's blocks, one
// block after the other on one decoder.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "mp3_decoder.hpp"
#include "mp3_frames.hpp"
#include "pcm_reader.hpp"

namespace tivolda::flash {

std::unique_ptr<Pcm_Reader> Open_Mp3_Reader(Span data, std::uint32_t sample_count);

// One stream's frames, block by block: the stream's format is its first
// frame's, and its decoder is made then. A platform that cannot decode the
// stream gives nothing.
class Mp3_Stream_Decoder {
 public:
  // Appends the block's samples (interleaved, channels() a frame), leaving
  // out the first `skip` frames and keeping at most `most`; returns the
  // frames appended.
  std::size_t Decode(Span frames, std::size_t skip, std::size_t most, std::vector<std::int16_t>& out);
  void Reset();
  int rate() const { return stream_ ? stream_->rate : 0; }
  int channels() const { return stream_ ? stream_->channels : 0; }

 private:
  std::optional<Mp3_Frame_Header> stream_;
  std::unique_ptr<Mp3_Decoder> decoder_;
  bool failed_ = false;
};

}  // namespace tivolda::flash
