// Movie bytes held in memory: a copy of a file, or a compressed movie's
// body once inflated.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "movie.hpp"

namespace tivolda::flash {

class Owned_Bytes final : public Bytes {
 public:
  explicit Owned_Bytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  const std::uint8_t* data() const override { return bytes_.data(); }
  std::size_t size() const override { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace tivolda::flash
