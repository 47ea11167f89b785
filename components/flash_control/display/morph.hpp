// A morph shape at a ratio: every style and edge taken between its start
// (ratio 0) and its end (ratio 65535).
#pragma once

#include <cstdint>

#include "characters.hpp"

namespace tivolda::flash {

Shape Shape_At_Ratio(const Morph_Shape& morph, std::uint16_t ratio);

}  // namespace tivolda::flash
