#include "ansi_bytes.hpp"

namespace tivolda {

bool Is_System_Lead_Byte(unsigned char b) { return Is_Cp936_Lead_Byte(b); }

}  // namespace tivolda
