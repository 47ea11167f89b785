// zlib inflation with a cap on the output: the stream is inflated through a
// fixed buffer into a sink, never past the cap.
#include "inflate.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

namespace tivolda::flash {

namespace {

class Inflate_Stream {
 public:
  Inflate_Stream() { ok_ = inflateInit(&stream_) == Z_OK; }
  Inflate_Stream(const Inflate_Stream&) = delete;
  Inflate_Stream& operator=(const Inflate_Stream&) = delete;
  ~Inflate_Stream() {
    if (ok_) inflateEnd(&stream_);
  }
  bool ok() const { return ok_; }
  z_stream& get() { return stream_; }

 private:
  z_stream stream_{};
  bool ok_ = false;
};

}  // namespace

std::optional<std::size_t> Inflate_Into(const std::uint8_t* data, std::size_t size, std::size_t max_out,
                                        const Inflate_Sink& sink) {
  Inflate_Stream stream;
  if (!stream.ok()) return std::nullopt;
  z_stream& z = stream.get();
  std::vector<std::uint8_t> buffer(std::size_t{1} << 16);
  std::size_t produced = 0;
  const std::uint8_t* next_in = data;
  std::size_t left_in = size;
  while (produced < max_out) {
    const uInt in_chunk = static_cast<uInt>(std::min<std::size_t>(left_in, UINT_MAX / 2));
    const uInt out_chunk = static_cast<uInt>(std::min(buffer.size(), max_out - produced));
    z.next_in = const_cast<Bytef*>(next_in);
    z.avail_in = in_chunk;
    z.next_out = buffer.data();
    z.avail_out = out_chunk;
    const int status = inflate(&z, Z_NO_FLUSH);
    next_in += in_chunk - z.avail_in;
    left_in -= in_chunk - z.avail_in;
    const std::size_t got = out_chunk - z.avail_out;
    produced += got;
    if (got > 0 && !sink(buffer.data(), got)) break;
    if (status == Z_STREAM_END) break;
    if (status != Z_OK && status != Z_BUF_ERROR) {
      if (produced == 0) return std::nullopt;
      break;  // damaged further on: keep what came before
    }
    const bool progressed = z.avail_in != in_chunk || got > 0;
    if (!progressed) break;  // cut short: nothing more to read
    if (left_in == 0 && z.avail_out != 0) break;
  }
  return produced;
}

std::optional<std::vector<std::uint8_t>> Inflate(const std::uint8_t* data, std::size_t size, std::size_t size_hint,
                                                 std::size_t max_out) {
  std::vector<std::uint8_t> out;
  out.reserve(std::min({size_hint, max_out, std::size_t{1} << 20}));
  const auto produced = Inflate_Into(data, size, max_out, [&out](const std::uint8_t* p, std::size_t n) {
    out.insert(out.end(), p, p + n);
    return true;
  });
  if (!produced) return std::nullopt;
  return out;
}

}  // namespace tivolda::flash
