// The native tree's MP3 decoder: libmpg123 in feed mode, held to the
// stream's rate and channels as signed 16-bit samples.
#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "mp3_decoder.hpp"

namespace tivolda::flash {

namespace {

struct Handle_Closer {
  void operator()(mpg123_handle* h) const { mpg123_delete(h); }
};
using Handle = std::unique_ptr<mpg123_handle, Handle_Closer>;

class Mpg123_Decoder final : public Mp3_Decoder {
 public:
  explicit Mpg123_Decoder(const Mp3_Stream_Format& format) : format_(format) {}

  bool Open() {
    int error = MPG123_OK;
    handle_.reset(mpg123_new(nullptr, &error));
    if (!handle_) return false;
    mpg123_handle* h = handle_.get();
    // Quiet (damaged frames are expected), no resync search of its own: the
    // frames it gets are whole and checked.
    mpg123_param(h, MPG123_FLAGS, MPG123_QUIET | MPG123_NO_RESYNC, 0.0);
    mpg123_param(h, MPG123_RESYNC_LIMIT, 0, 0.0);
    if (mpg123_format_none(h) != MPG123_OK ||
        mpg123_format(h, format_.rate, format_.channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16) !=
            MPG123_OK)
      return false;
    return mpg123_open_feed(h) == MPG123_OK;
  }

  void Decode(Span frames, std::vector<std::int16_t>& out) override {
    if (!handle_ || frames.empty()) return;
    mpg123_handle* h = handle_.get();
    if (mpg123_feed(h, frames.data, frames.size) != MPG123_OK) {
      Reset();
      return;
    }
    for (int round = 0; round < 16; ++round) {  // a frame of samples each: the frames given and a few more at most
      off_t number = 0;
      unsigned char* audio = nullptr;
      std::size_t bytes = 0;
      const int result = mpg123_decode_frame(h, &number, &audio, &bytes);
      if (result == MPG123_NEW_FORMAT) continue;
      if (result == MPG123_OK) {
        Append(audio, bytes, out);
        continue;
      }
      if (result != MPG123_NEED_MORE) Reset();
      return;
    }
  }

  void Reset() override {
    if (handle_) mpg123_open_feed(handle_.get());
  }

 private:
  void Append(const unsigned char* audio, std::size_t bytes, std::vector<std::int16_t>& out) const {
    // No more than one frame's samples: 1152 for each channel.
    const std::size_t samples = std::min<std::size_t>(bytes / 2, std::size_t{1152} * 2);
    const std::size_t at = out.size();
    out.resize(at + samples);
    std::memcpy(out.data() + at, audio, samples * 2);
  }

  Mp3_Stream_Format format_;
  Handle handle_;
};

}  // namespace

std::unique_ptr<Mp3_Decoder> Make_Platform_Mp3_Decoder(const Mp3_Stream_Format& format) {
  static std::once_flag initialized;
  std::call_once(initialized, [] { mpg123_init(); });  // needed by libraries before 1.27
  if (format.channels < 1 || format.channels > 2) return nullptr;
  auto decoder = std::make_unique<Mpg123_Decoder>(format);
  if (!decoder->Open()) return nullptr;
  return decoder;
}

}  // namespace tivolda::flash
