// The MP3 reader of event sounds and the frame decoding of streams.
#include "mp3_reader.hpp"

#include <algorithm>

namespace tivolda::flash {

namespace {

Mp3_Stream_Format Format_Of(const Mp3_Frame_Header& h) { return {h.rate, h.channels, h.bitrate_kbps}; }

// The frames handed to the decoder in one call.
constexpr std::size_t kRunFrames = 8, kRunBytes = 4096;

// The decoder is made when the first frames are decoded, so that knowing a
// sound's length costs a walk over its headers only.
class Mp3_Reader final : public Pcm_Reader {
 public:
  Mp3_Reader(Span frames, const Mp3_Frame_Header& stream, std::size_t seek, std::size_t length)
      : Pcm_Reader(stream.rate, stream.channels, length), walker_(frames, stream), seek_(seek), skip_(seek) {}

 protected:
  std::size_t Produce(std::int16_t* out, std::size_t frames) override {
    const std::size_t ch = static_cast<std::size_t>(channels());
    std::size_t made = 0;
    while (made < frames) {
      if (pending_at_ == pending_.size()) {
        pending_.clear();
        pending_at_ = 0;
        const std::optional<Mp3_Frame_Walker::Run> run = walker_.Next_Run(kRunFrames, kRunBytes);
        if (!run) break;
        if (!decoder_ && !failed_) {
          decoder_ = Make_Platform_Mp3_Decoder(Format_Of(*walker_.stream()));
          failed_ = !decoder_;
        }
        if (failed_) break;  // silence
        decoder_->Decode(run->bytes, pending_);
        pending_.resize(pending_.size() / ch * ch);
        const std::size_t skipped = std::min(skip_, pending_.size() / ch);
        skip_ -= skipped;
        pending_at_ = skipped * ch;
        continue;
      }
      const std::size_t n = std::min(frames - made, (pending_.size() - pending_at_) / ch);
      std::copy_n(pending_.begin() + static_cast<std::ptrdiff_t>(pending_at_), n * ch, out + made * ch);
      pending_at_ += n * ch;
      made += n;
    }
    return made;
  }

  void Restart() override {
    walker_.Restart();
    if (decoder_) decoder_->Reset();
    pending_.clear();
    pending_at_ = 0;
    skip_ = seek_;
  }

 private:
  Mp3_Frame_Walker walker_;
  std::unique_ptr<Mp3_Decoder> decoder_;
  bool failed_ = false;
  std::vector<std::int16_t> pending_;  // decoded, not yet read: a run of frames or two
  std::size_t pending_at_ = 0;
  std::size_t seek_, skip_;
};

}  // namespace

std::unique_ptr<Pcm_Reader> Open_Mp3_Reader(Span data, std::uint32_t sample_count) {
  if (data.size < 2) return nullptr;
  const auto seek = static_cast<std::int16_t>(static_cast<std::uint16_t>(data.data[0] | (data.data[1] << 8)));
  const Span frames{data.data + 2, data.size - 2};
  Mp3_Frame_Walker walker(frames);
  std::size_t decoded = 0;
  while (const std::optional<Mp3_Frame_Walker::Frame> frame = walker.Next())
    decoded += static_cast<std::size_t>(frame->header.samples);
  if (!walker.stream()) return nullptr;
  const std::size_t skip = seek > 0 ? static_cast<std::size_t>(seek) : 0;
  const std::size_t length = Held_To_Count(decoded > skip ? decoded - skip : 0, sample_count);
  if (length == 0) return nullptr;
  return std::make_unique<Mp3_Reader>(frames, *walker.stream(), skip, length);
}

std::size_t Mp3_Stream_Decoder::Decode(Span frames, std::size_t skip, std::size_t most,
                                       std::vector<std::int16_t>& out) {
  if (failed_) return 0;
  Mp3_Frame_Walker walker(frames, stream_);
  const std::size_t start = out.size();
  while (const std::optional<Mp3_Frame_Walker::Run> run = walker.Next_Run(kRunFrames, kRunBytes)) {
    if (!decoder_) {
      stream_ = walker.stream();
      decoder_ = Make_Platform_Mp3_Decoder(Format_Of(*stream_));
      if (!decoder_) {
        failed_ = true;
        return 0;
      }
    }
    if ((out.size() - start) / static_cast<std::size_t>(channels()) >= skip + most) break;
    decoder_->Decode(run->bytes, out);
  }
  const std::size_t ch = static_cast<std::size_t>(channels());
  if (ch == 0) return 0;
  out.resize(start + (out.size() - start) / ch * ch);
  const std::size_t made = (out.size() - start) / ch;
  const std::size_t skipped = std::min(skip, made);
  out.erase(out.begin() + static_cast<std::ptrdiff_t>(start), out.begin() + static_cast<std::ptrdiff_t>(start + skipped * ch));
  const std::size_t kept = std::min(made - skipped, most);
  out.resize(start + kept * ch);
  return kept;
}

void Mp3_Stream_Decoder::Reset() {
  if (decoder_) decoder_->Reset();
}

}  // namespace tivolda::flash
