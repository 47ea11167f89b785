// Before anything is written: the program file must not be a device, a
// folder, or any file the compile reads (the source, the resource script,
// the icon, an IncludeBinary file, the runtime stub), however the path
// spells it; and its folder must exist.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pbc::win {

// The reason the program file can't be written there (ANSI code page), or
// nothing when it can.
std::optional<std::string> Refuse_Output(const std::wstring& exe, const std::vector<std::wstring>& inputs);

}  // namespace pbc::win
