// Layer III frame headers and the walk over a stream's frames.
#include "mp3_frames.hpp"

#include <array>

namespace tivolda::flash {

namespace {

// By version (0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1; 1 is reserved) and index.
constexpr std::array<std::array<int, 3>, 4> kRates{{{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000},
                                                    {44100, 48000, 32000}}};
constexpr std::array<int, 16> kBitratesMpeg1{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr std::array<int, 16> kBitratesMpeg2{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};

}  // namespace

// The first frame of a stream is believed when the data ends with it or the
// next frame follows it.
bool Mp3_Frame_Walker::Followed_By_Frame(std::size_t next, const Mp3_Frame_Header& first) const {
  if (next + 4 > data_.size) return true;
  const std::optional<Mp3_Frame_Header> h = Read_Mp3_Header(data_.data + next);
  return h && h->Same_Stream(first);
}

std::optional<Mp3_Frame_Header> Read_Mp3_Header(const std::uint8_t* p) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
  const unsigned version = (p[1] >> 3) & 3u, layer = (p[1] >> 1) & 3u;
  const unsigned bitrate_index = p[2] >> 4, rate_index = (p[2] >> 2) & 3u, padding = (p[2] >> 1) & 1u;
  if (version == 1 || layer != 1 || rate_index == 3) return std::nullopt;
  const bool mpeg1 = version == 3;
  Mp3_Frame_Header h;
  h.bitrate_kbps = (mpeg1 ? kBitratesMpeg1 : kBitratesMpeg2)[bitrate_index];
  if (h.bitrate_kbps == 0) return std::nullopt;  // free format, or the bad index
  h.rate = kRates[version][rate_index];
  h.channels = (p[3] >> 6) == 3 ? 1 : 2;
  h.samples = mpeg1 ? 1152 : 576;
  h.bytes = static_cast<std::size_t>((mpeg1 ? 144 : 72) * h.bitrate_kbps * 1000 / h.rate) + padding;
  return h;
}

std::optional<Mp3_Frame_Walker::Frame> Mp3_Frame_Walker::Next() {
  while (at_ + 4 <= data_.size) {
    const std::optional<Mp3_Frame_Header> h = Read_Mp3_Header(data_.data + at_);
    if (!h || (stream_ && !stream_->Same_Stream(*h))) {
      ++at_;
      continue;
    }
    if (h->bytes > data_.size - at_ || (!stream_ && !Followed_By_Frame(at_ + h->bytes, *h))) {
      ++at_;  // cut short, or a chance sync pattern
      continue;
    }
    if (!stream_) stream_ = h;
    const Frame frame{Span{data_.data + at_, h->bytes}, *h};
    at_ += h->bytes;
    return frame;
  }
  at_ = data_.size;
  return std::nullopt;
}

std::optional<Mp3_Frame_Walker::Run> Mp3_Frame_Walker::Next_Run(std::size_t most_frames, std::size_t most_bytes) {
  const std::optional<Frame> first = Next();
  if (!first) return std::nullopt;
  Run run{first->bytes, 1, static_cast<std::size_t>(first->header.samples)};
  while (run.frames < most_frames && at_ + 4 <= data_.size) {
    const std::optional<Mp3_Frame_Header> h = Read_Mp3_Header(data_.data + at_);
    if (!h || !stream_->Same_Stream(*h) || h->bytes > data_.size - at_ || run.bytes.size + h->bytes > most_bytes) break;
    run.bytes.size += h->bytes;
    run.samples += static_cast<std::size_t>(h->samples);
    ++run.frames;
    at_ += h->bytes;
  }
  return run;
}

}  // namespace tivolda::flash
