// The file a shared object's data is kept in, in a format of our own:
// "TSO1" and a line end, then one value, each value a type byte and its
// body (little-endian):
//   0 undefined, 1 null, 2 false, 3 true,
//   4 number (8-byte double), 9 date (8-byte double, the time),
//   5 string (u32 byte count, UTF-8),
//   6 object, 7 array (array: u32 length first; both: u32 count, then
//     count pairs of a string name and a value),
//   8 a reference to the n-th object or array written before (u32 n), so
//     shared and cyclic data come back as they were.
// Only what a script can keep is written: the enumerable value properties
// of objects and arrays (not functions, clips, getters). Reading is
// bounded (nesting, objects, sizes): a damaged or hostile file gives
// nothing rather than a partial or runaway result.
#pragma once

#include <optional>
#include <string>

#include "../../vm.hpp"

namespace tivolda::flash::script {

constexpr std::size_t kMaxSharedObjectBytes = std::size_t{4} << 20;

// Writes without running scripts (no getters, no valueOf): safe when the machine is going away.
std::string Encode_Shared_Data(Object* data);

// The data object a file holds; nothing when it is not one of ours or is damaged.
std::optional<Value> Decode_Shared_Data(Vm& vm, const std::string& bytes);

}  // namespace tivolda::flash::script
