// zlib inflation with a cap on the output size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tivolda::swf {

// Inflates a zlib stream. A stream cut short gives what was inflated before
// the cut; output past max_out is dropped. Corrupt data gives nothing.
std::optional<std::vector<std::uint8_t>> Inflate(const std::uint8_t* data, std::size_t size,
                                                 std::size_t size_hint, std::size_t max_out);

}  // namespace tivolda::swf
