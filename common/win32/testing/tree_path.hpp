// Test support: a path of this source or build tree (a Linux path) as the
// programs under Wine see it, on drive Z: with backslashes.
#pragma once

#include <string>

#include "ansi_text.hpp"

namespace tivolda::testing {

inline std::wstring Tree_Path(std::string unix_path) {
  for (char& c : unix_path)
    if (c == '/') c = '\\';
  return From_Ansi("Z:" + unix_path);
}

}  // namespace tivolda::testing
