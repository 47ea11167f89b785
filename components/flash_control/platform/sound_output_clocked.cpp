// The outputs a host clocks itself: dropped, or written to a WAV file.
#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "sound_output.hpp"

namespace tivolda::flash {

namespace {

constexpr std::size_t kPiece = 4096;  // frames taken at a time
constexpr std::uint32_t kRate = 44100, kChannels = 2, kBytesPerFrame = 4;
constexpr std::size_t kHeaderBytes = 44;
constexpr std::uint64_t kMostData = 0xFFFFFFFFull - kHeaderBytes;

void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

void Clocked_Sound_Output::Advance(std::size_t frames) {
  std::vector<std::int16_t> piece(kPiece * kChannels);
  while (frames > 0) {
    const std::size_t n = std::min(frames, kPiece);
    if (source_ != nullptr) {
      source_->Mix(piece.data(), n);
    } else {
      std::fill(piece.begin(), piece.end(), std::int16_t{0});
    }
    Deliver(piece.data(), n);
    taken_ += n;
    frames -= n;
  }
}

Wav_File_Output::Wav_File_Output(const std::string& path)
    : file_(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc) {
  ok_ = file_.good();
  if (ok_) Write_Header();
}

void Wav_File_Output::Write_Header() {
  std::array<std::uint8_t, kHeaderBytes> h{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                           16,  0,   0,   0,   1, 0, 0, 0, 0,   0,   0,   0,   0,   0,   0,   0,
                                           0,   0,   16,  0,   'd', 'a', 't', 'a', 0, 0, 0, 0};
  const auto data = static_cast<std::uint32_t>(data_bytes_);
  Put32(&h[4], static_cast<std::uint32_t>(36 + data));
  h[22] = kChannels;
  Put32(&h[24], kRate);
  Put32(&h[28], kRate * kBytesPerFrame);
  h[32] = kBytesPerFrame;
  Put32(&h[40], data);
  file_.seekp(0);
  file_.write(reinterpret_cast<const char*>(h.data()), h.size());
  file_.seekp(0, std::ios::end);
  ok_ = ok_ && file_.good();
}

void Wav_File_Output::Deliver(const std::int16_t* samples, std::size_t frames) {
  if (!ok_) return;
  frames = static_cast<std::size_t>(std::min<std::uint64_t>(frames, (kMostData - data_bytes_) / kBytesPerFrame));
  if (frames == 0) return;
  std::vector<std::uint8_t> bytes(frames * kBytesPerFrame);
  for (std::size_t i = 0; i < frames * kChannels; ++i) {
    const auto v = static_cast<std::uint16_t>(samples[i]);
    bytes[2 * i] = static_cast<std::uint8_t>(v);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  file_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  data_bytes_ += bytes.size();
  Write_Header();
}

}  // namespace tivolda::flash
