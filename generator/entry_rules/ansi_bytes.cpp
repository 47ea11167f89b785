#include "ansi_bytes.hpp"

namespace tivolda {

bool Is_Cp936_Lead_Byte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

}  // namespace tivolda
