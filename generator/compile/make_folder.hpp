// Creates one folder on disk (the output folder's levels, one at a time).
#pragma once

#include <string>

namespace tivolda {

// Creates the folder, whose parent must exist, or finds it there already.
// Returns whether a folder of that path exists afterwards.
bool Make_Folder(const std::string& ansi_path);

}  // namespace tivolda
