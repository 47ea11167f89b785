// Reads a movie file (uncompressed "FWS" or zlib-compressed "CWS") into a
// Movie. Any input is safe: sizes and counts are bounded, every tag this
// reader does not know is skipped by its length, a shape it cannot read is
// left out, and a file cut short keeps the frames read so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "movie.hpp"

namespace tivolda::swf {

struct Reader_Limits {
  std::size_t max_body_bytes = 64u << 20;  // after inflating
  std::size_t max_tags = 1u << 20;
  std::size_t max_frames = 65535;
  std::size_t max_edges_per_shape = 1u << 16;
  std::size_t max_edges_per_movie = 1u << 21;
};

struct Read_Result {
  std::optional<Movie> movie;
  std::string error;  // why there is no movie
};

Read_Result Read_Movie(const std::uint8_t* data, std::size_t size, const Reader_Limits& limits = {});
inline Read_Result Read_Movie(const std::vector<std::uint8_t>& bytes, const Reader_Limits& limits = {}) {
  return Read_Movie(bytes.data(), bytes.size(), limits);
}

}  // namespace tivolda::swf
