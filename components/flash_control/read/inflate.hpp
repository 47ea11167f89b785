// zlib inflation with a cap on the output size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tivolda::flash {

// Hands the inflated bytes to `sink` piece by piece; a sink that answers
// false stops it. A stream cut short gives what was inflated before the cut;
// output past max_out is not produced. Gives the bytes produced, or nothing
// for corrupt data.
using Inflate_Sink = std::function<bool(const std::uint8_t* data, std::size_t size)>;
std::optional<std::size_t> Inflate_Into(const std::uint8_t* data, std::size_t size, std::size_t max_out,
                                        const Inflate_Sink& sink);

// The whole output in one buffer.
std::optional<std::vector<std::uint8_t>> Inflate(const std::uint8_t* data, std::size_t size, std::size_t size_hint,
                                                 std::size_t max_out);

}  // namespace tivolda::flash
