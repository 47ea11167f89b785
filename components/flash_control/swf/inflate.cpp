/*
 * Inflates a zlib stream into a buffer that doubles as needed up to the caller's cap. The stream
 * wrapper releases zlib's state on every return path, and the loop tells a finished, cut or capped
 * stream, which keeps its output, from a corrupt one, which gives nothing.
 */
#include "inflate.hpp"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace tivolda::swf {

namespace {

class Inflate_Stream {
 public:
  Inflate_Stream() { ok_ = inflateInit(&stream_) == Z_OK; }
  // zlib's internal state points back to its z_stream, so a copy could not be used.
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

std::optional<std::vector<std::uint8_t>> Inflate(const std::uint8_t* data, std::size_t size,
                                                 std::size_t size_hint, std::size_t max_out) {
  Inflate_Stream stream;
  if (!stream.ok()) return std::nullopt;
  z_stream& z = stream.get();
  // The hint is held to 1 MiB, so a false size cannot force a large allocation.
  std::vector<std::uint8_t> out(std::min({size_hint, max_out, std::size_t{1} << 20}) + 1024);
  std::size_t produced = 0;
  const std::uint8_t* next_in = data;
  std::size_t left_in = size;
  for (;;) {
    if (produced == out.size()) {
      if (out.size() >= max_out) break;
      out.resize(std::min(out.size() * 2, max_out));
    }
    // zlib counts in uInt, so larger buffers are passed in pieces.
    const uInt in_chunk = static_cast<uInt>(std::min<std::size_t>(left_in, UINT_MAX / 2));
    const uInt out_chunk = static_cast<uInt>(std::min<std::size_t>(out.size() - produced, UINT_MAX / 2));
    z.next_in = const_cast<Bytef*>(next_in);
    z.avail_in = in_chunk;
    z.next_out = out.data() + produced;
    z.avail_out = out_chunk;
    const int status = inflate(&z, Z_NO_FLUSH);
    next_in += in_chunk - z.avail_in;
    left_in -= in_chunk - z.avail_in;
    produced += out_chunk - z.avail_out;
    const bool progressed = z.avail_in != in_chunk || z.avail_out != out_chunk;
    if (status == Z_STREAM_END) break;
    if (status != Z_OK && status != Z_BUF_ERROR) return std::nullopt;
    if (!progressed && z.avail_out != 0) break;  // cut short: nothing more to read
    // Spare output room means zlib has nothing pending. A full buffer needs another round.
    if (left_in == 0 && z.avail_out != 0) break;
  }
  // The first buffer may exceed a small max_out, hence the trim.
  out.resize(std::min(produced, max_out));
  return out;
}

}  // namespace tivolda::swf
