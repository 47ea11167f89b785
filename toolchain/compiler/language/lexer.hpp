// Turns source bytes (ANSI code page) into tokens.
#pragma once

#include "token.hpp"

#include <string_view>
#include <vector>

namespace pbc {

// Throws Compile_Error on a character that starts no token, an unterminated
// string or a malformed number.
std::vector<Token> Tokenize(std::string_view source);

}  // namespace pbc
