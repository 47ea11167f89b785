// The 256 colours of a filter's gradient (gradient glow and bevel): the
// stops' straight colours interpolated along 0..255, the first and last
// colours held beyond the end stops, premultiplied.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "styles.hpp"

namespace tivolda::flash {

using Gradient_Ramp = std::array<std::uint32_t, 256>;

// No stops: every entry transparent.
Gradient_Ramp Ramp_Of(const std::vector<Gradient_Stop>& stops);

}  // namespace tivolda::flash
