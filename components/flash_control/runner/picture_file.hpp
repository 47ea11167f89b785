// A picture written as a PNG file: 24-bit RGB, the surface's opaque
// colours (a pixel that is not opaque shows over black). Natively through
// libpng; the Windows build has a small writer on zlib.
#pragma once

#include <string>

#include "surface.hpp"

namespace tivolda::flash {

bool Write_Png(const std::string& path, const Surface& surface, std::string& error);

// The rows as RGB bytes, top first, as both writers take them.
std::vector<std::uint8_t> Rgb_Rows(const Surface& surface);

}  // namespace tivolda::flash
