// Inflating a zlib stream into no more bytes than the caller needs, so that
// a small stream that expands without end (a zlib bomb) costs no more than
// the picture it claims to be.
#pragma once

#include <cstdint>
#include <vector>

#include "characters.hpp"

namespace tivolda::flash {

// The first bytes of the inflated stream, at most `limit`: all of it when
// the stream ends first, what came before the damage of a damaged stream.
// The output grows as the stream delivers, so a stream that gives little
// allocates little.
std::vector<std::uint8_t> Inflate_Bounded(Span zlib, std::size_t limit);

}  // namespace tivolda::flash
