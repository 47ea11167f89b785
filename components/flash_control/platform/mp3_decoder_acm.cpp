// The Windows tree's MP3 decoder: the Audio Compression Manager's MPEG
// Layer-3 codec (l3codeca.acm, also in Wine), converting the frames of one
// stream to 16-bit PCM at its rate and channels.
#include <windows.h>
// Order matters: these need windows.h, and mmsystem.h before the others.
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "mp3_decoder.hpp"

namespace tivolda::flash {

namespace {

constexpr std::size_t kSourceBytes = 8192;                  // what one call gives, and what the codec left before
constexpr std::size_t kDestinationBytes = 1152 * 2 * 2 * 8;  // eight frames of stereo samples
constexpr int kMostRounds = 16;

class Acm_Decoder final : public Mp3_Decoder {
 public:
  explicit Acm_Decoder(const Mp3_Stream_Format& format) : format_(format) {}
  ~Acm_Decoder() override { Close(); }
  Acm_Decoder(const Acm_Decoder&) = delete;
  Acm_Decoder& operator=(const Acm_Decoder&) = delete;

  bool Open() {
    MPEGLAYER3WAVEFORMAT in{};
    in.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    in.wfx.nChannels = static_cast<WORD>(format_.channels);
    in.wfx.nSamplesPerSec = static_cast<DWORD>(format_.rate);
    in.wfx.nAvgBytesPerSec = static_cast<DWORD>(format_.bitrate_kbps * 1000 / 8);
    in.wfx.nBlockAlign = 1;
    in.wfx.wBitsPerSample = 0;
    in.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
    in.wID = MPEGLAYER3_ID_MPEG;
    in.fdwFlags = MPEGLAYER3_FLAG_PADDING_ISO;
    in.nBlockSize = static_cast<WORD>((format_.rate >= 32000 ? 144 : 72) * format_.bitrate_kbps * 1000 / format_.rate);
    in.nFramesPerBlock = 1;
    in.nCodecDelay = 0;
    WAVEFORMATEX out{};
    out.wFormatTag = WAVE_FORMAT_PCM;
    out.nChannels = static_cast<WORD>(format_.channels);
    out.nSamplesPerSec = static_cast<DWORD>(format_.rate);
    out.wBitsPerSample = 16;
    out.nBlockAlign = static_cast<WORD>(2 * format_.channels);
    out.nAvgBytesPerSec = out.nSamplesPerSec * out.nBlockAlign;
    if (acmStreamOpen(&stream_, nullptr, &in.wfx, &out, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) != 0) {
      stream_ = nullptr;
      return false;
    }
    header_.cbStruct = sizeof header_;
    header_.pbSrc = source_.data();
    header_.cbSrcLength = static_cast<DWORD>(source_.size());
    header_.pbDst = destination_.data();
    header_.cbDstLength = static_cast<DWORD>(destination_.size());
    if (acmStreamPrepareHeader(stream_, &header_, 0) != 0) {
      Close();
      return false;
    }
    prepared_ = true;
    return true;
  }

  void Decode(Span frames, std::vector<std::int16_t>& out) override {
    if (!prepared_ || frames.size > source_.size()) return;
    if (pending_ + frames.size > source_.size()) pending_ = 0;  // the codec took nothing for long: start afresh
    std::memcpy(source_.data() + pending_, frames.data, frames.size);
    pending_ += frames.size;
    for (int round = 0; round < kMostRounds && pending_ > 0; ++round) {
      header_.cbSrcLength = static_cast<DWORD>(pending_);
      header_.cbDstLength = static_cast<DWORD>(destination_.size());
      header_.cbSrcLengthUsed = header_.cbDstLengthUsed = 0;
      const DWORD flags = ACM_STREAMCONVERTF_BLOCKALIGN | (restart_ ? ACM_STREAMCONVERTF_START : 0);
      restart_ = false;
      if (acmStreamConvert(stream_, &header_, flags) != 0) {
        pending_ = 0;
        return;
      }
      const std::size_t used = std::min<std::size_t>(header_.cbSrcLengthUsed, pending_);
      const std::size_t made = std::min<std::size_t>(header_.cbDstLengthUsed, destination_.size()) / 2;
      const std::size_t at = out.size();
      out.resize(at + made);
      std::memcpy(out.data() + at, destination_.data(), made * 2);
      std::memmove(source_.data(), source_.data() + used, pending_ - used);
      pending_ -= used;
      if (used == 0) break;  // it wants more
    }
  }

  void Reset() override {
    pending_ = 0;
    restart_ = true;
  }

 private:
  void Close() {
    if (stream_ == nullptr) return;
    if (prepared_) {
      header_.cbSrcLength = static_cast<DWORD>(source_.size());
      header_.cbDstLength = static_cast<DWORD>(destination_.size());
      acmStreamUnprepareHeader(stream_, &header_, 0);
    }
    acmStreamClose(stream_, 0);
    stream_ = nullptr;
    prepared_ = false;
  }

  Mp3_Stream_Format format_;
  HACMSTREAM stream_ = nullptr;
  ACMSTREAMHEADER header_{};
  bool prepared_ = false, restart_ = false;
  std::array<BYTE, kSourceBytes> source_{};
  std::array<BYTE, kDestinationBytes> destination_{};
  std::size_t pending_ = 0;  // bytes of source_ not yet taken by the codec
};

}  // namespace

std::unique_ptr<Mp3_Decoder> Make_Platform_Mp3_Decoder(const Mp3_Stream_Format& format) {
  if (format.channels < 1 || format.channels > 2 || format.rate <= 0 || format.bitrate_kbps <= 0) return nullptr;
  auto decoder = std::make_unique<Acm_Decoder>(format);
  if (!decoder->Open()) return nullptr;
  return decoder;
}

}  // namespace tivolda::flash
