// The values of the language's constants as C++ constants, taken from the
// one table the compiler and its runtime read: #PB_Event_Gadget is
// values::kPB_Event_Gadget.
#pragma once

#include <cstdint>

namespace pbc::values {

#define FUNCTION(...)
#define STRING_CONSTANT(...)
#define STRUCTURE(...)
#define INTERFACE(...)
#define CONSTANT(name, value) constexpr std::int64_t k##name = static_cast<std::int64_t>(value);
#include "builtins.def"
#undef FUNCTION
#undef STRING_CONSTANT
#undef STRUCTURE
#undef INTERFACE
#undef CONSTANT

}  // namespace pbc::values
