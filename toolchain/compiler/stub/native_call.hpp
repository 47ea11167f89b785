// Calls into native code on x86: the words are pushed from last to first,
// the function is called, and the stack pointer is put back from the frame,
// so that stdcall (the callee pops) and cdecl (the caller pops) both work.
#pragma once

#include <cstdint>
#include <vector>

namespace pbc {

// edx:eax of the call.
std::uint64_t Call_With_Words(std::uintptr_t function, const std::vector<std::uintptr_t>& words);
// st(0) of the call, for a function that returns a float or a double.
double Call_With_Words_Real(std::uintptr_t function, const std::vector<std::uintptr_t>& words);

}  // namespace pbc
