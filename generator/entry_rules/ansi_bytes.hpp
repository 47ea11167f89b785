// Byte-level facts of ANSI text: which bytes start a double-byte character.
// Path splitting, title search and quoting step over double-byte characters
// so that a trail byte (which may equal "\", "\"" or a mark's lead byte) is
// never taken for a character of its own.
#pragma once

namespace tivolda {

// Tells whether a byte starts a double-byte character of the ANSI code page.
using LeadBytePredicate = bool (*)(unsigned char);

// Lead bytes of code page 936 (0x81 to 0xFE).
bool Is_Cp936_Lead_Byte(unsigned char b);

// Lead bytes of the system's ANSI code page: the system's own test on
// Windows, code page 936 (the generator's home) elsewhere.
bool Is_System_Lead_Byte(unsigned char b);

}  // namespace tivolda
