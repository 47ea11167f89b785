// Reads a movie file (uncompressed "FWS" or zlib-compressed "CWS") into the
// model. Any input is safe: every count is bounded and what the movie holds
// as a whole is charged to one budget (Reader_Limits); a tag this engine does
// not know is skipped by its length, a definition it cannot read is left
// out, and a file cut short keeps the frames read so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "movie.hpp"
#include "reader_limits.hpp"

namespace tivolda::flash {

// Where a compressed movie's body goes as it is inflated: by default a
// buffer in memory; a host may keep it elsewhere (a temporary file it maps).
// A factory that gives null leaves it in memory.
class Body_Store {
 public:
  virtual ~Body_Store() = default;
  virtual bool Append(const std::uint8_t* data, std::size_t size) = 0;
  virtual std::shared_ptr<const Bytes> Finish() = 0;
};
using Body_Store_Factory = std::function<std::unique_ptr<Body_Store>(std::size_t expected_size)>;

struct Read_Result {
  std::shared_ptr<const Movie> movie;  // null when the file is no movie
  std::string error;                   // why there is none
  bool budget_spent = false;           // the movie was cut where its budget ran out
};

// The movie's definitions point into `file` (or into the inflated body of a
// compressed movie), which the movie keeps.
Read_Result Read_Movie(std::shared_ptr<const Bytes> file, const Reader_Limits& limits = {},
                       const Body_Store_Factory& store = {});
// Reads a copy of the bytes.
Read_Result Read_Movie(const std::uint8_t* data, std::size_t size, const Reader_Limits& limits = {});
inline Read_Result Read_Movie(const std::vector<std::uint8_t>& bytes, const Reader_Limits& limits = {}) {
  return Read_Movie(bytes.data(), bytes.size(), limits);
}

}  // namespace tivolda::flash
