// The compiler directives, taken before anything else looks at the
// program: CompilerIf and CompilerSelect keep the one branch their
// constant chooses (the others are left out, as if never written),
// CompilerError stops with its message, CompilerWarning is dropped.
#pragma once

#include "ast.hpp"

namespace pbc {

// Throws Compile_Error for CompilerError, or a condition that is no
// integer constant expression.
void Resolve_Compiler_Directives(Program& program);

}  // namespace pbc
