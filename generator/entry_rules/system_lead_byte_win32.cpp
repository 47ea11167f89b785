#include "ansi_bytes.hpp"

#include <windows.h>

namespace tivolda {

bool Is_System_Lead_Byte(unsigned char b) { return IsDBCSLeadByte(b) != FALSE; }

}  // namespace tivolda
