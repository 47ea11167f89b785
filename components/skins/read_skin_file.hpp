// Reads and parses a skin file named by an ANSI path.
#pragma once

#include "skin_text.hpp"

namespace tivolda::skins {

Skin_Parse Read_Skin_File(const char* path);

}  // namespace tivolda::skins
