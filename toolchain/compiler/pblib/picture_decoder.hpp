// Pictures decoded by the system into bitmaps of the library's own.
#pragma once

#include "state.hpp"

#include <cstddef>
#include <cstdint>

namespace pblib {

// BMP, JPEG, GIF (and PNG where the system's OleLoadPicture reads it).
Unique_Bitmap Decode_With_Ole(const std::uint8_t* bytes, std::size_t size);
// What GDI+ reads, PNG included; transparent parts take the window colour.
Unique_Bitmap Decode_With_Gdiplus(Gdiplus_Session& gdiplus, const std::uint8_t* bytes, std::size_t size);

}  // namespace pblib
