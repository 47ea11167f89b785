// The values of the language's constants, taken from the one table the
// compiler and its runtime read: #PB_Event_Gadget is kPB_Event_Gadget.
#pragma once

#include "library.hpp"

namespace pblib::pb {

#define FUNCTION(...)
#define STRING_CONSTANT(...)
#define STRUCTURE(...)
#define INTERFACE(...)
#define CONSTANT(name, value) constexpr Number k##name = static_cast<Number>(value);
#include "builtins.def"
#undef FUNCTION
#undef STRING_CONSTANT
#undef STRUCTURE
#undef INTERFACE
#undef CONSTANT

// Not in the table: a panel's page change.
constexpr Number kPB_EventType_Change = 768;

}  // namespace pblib::pb
