// Bounded zlib inflation with zlib itself; the output doubles from 64 KiB up
// to the limit while the stream keeps giving.
#include "inflate_bounded.hpp"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace tivolda::flash {
namespace {

constexpr std::size_t kFirstChunk = 64 * 1024;

struct Inflater {
  z_stream z{};
  bool open = false;
  Inflater() { open = inflateInit(&z) == Z_OK; }
  ~Inflater() {
    if (open) inflateEnd(&z);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
};

}  // namespace

std::vector<std::uint8_t> Inflate_Bounded(Span zlib, std::size_t limit) {
  std::vector<std::uint8_t> out;
  Inflater inflater;
  if (!inflater.open || limit == 0 || zlib.empty()) return out;
  z_stream& z = inflater.z;
  z.next_in = const_cast<Bytef*>(zlib.data);  // zlib does not write its input
  z.avail_in = static_cast<uInt>(std::min<std::size_t>(zlib.size, std::numeric_limits<uInt>::max()));
  out.resize(std::min(limit, kFirstChunk));
  std::size_t have = 0;
  for (;;) {
    z.next_out = out.data() + have;
    z.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - have, std::numeric_limits<uInt>::max()));
    const uInt room = z.avail_out;
    const int result = inflate(&z, Z_NO_FLUSH);
    have += room - z.avail_out;
    if (result != Z_OK || have < out.size()) break;  // the end, damage, or the input used up
    if (out.size() == limit) break;
    out.resize(std::min(limit, out.size() * 2));
  }
  out.resize(have);
  return out;
}

}  // namespace tivolda::flash
