// The binary form of a version resource (RT_VERSION): the VS_VERSIONINFO
// tree of length-prefixed nodes with UTF-16 keys, as the version API reads it.
#pragma once

#include "rc_script.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pbc {

// Turns script text (ANSI code page bytes) into UTF-16.
using To_Utf16 = std::function<std::u16string(const std::string&)>;

std::vector<std::uint8_t> Build_Version_Resource(const Version_Info& info, const To_Utf16& convert);

}  // namespace pbc
