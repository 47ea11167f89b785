// Builds the program tree from tokens; one function per grammar rule.
#pragma once

#include "ast.hpp"

#include <string_view>

namespace pbc {

// Throws Compile_Error with the line of the first syntax error, including
// blocks left open ("'If' without 'EndIf'") or closed without opening.
Program Parse(std::string_view source);

}  // namespace pbc
