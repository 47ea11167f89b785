// The values of the language's constants, taken from the one table the
// compiler and its runtime read: #PB_Event_Gadget is pb::kPB_Event_Gadget.
#pragma once

#include "builtin_values.hpp"
#include "library.hpp"

namespace pblib::pb {

using namespace pbc::values;

}  // namespace pblib::pb
