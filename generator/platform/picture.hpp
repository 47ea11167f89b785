// Pictures from JPEG or GIF bytes, decoded by the system's OLE picture loader.
#pragma once

#include <string_view>

#include "handles.hpp"

namespace tivolda {

// A bitmap of the picture; empty when the bytes are no picture the system reads.
Unique_Bitmap Decode_Picture(std::string_view bytes);

// The bytes of a resource of type RCDATA in the module; empty when missing.
std::string_view Resource_Bytes(HMODULE module, int id);

}  // namespace tivolda
