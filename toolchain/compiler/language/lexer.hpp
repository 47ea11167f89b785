// Turns source bytes into tokens. A source that starts with the UTF-8
// byte-order mark has UTF-8 string literals; the mark itself is skipped.
#pragma once

#include "token.hpp"

#include <string_view>
#include <vector>

namespace pbc {

// Throws Compile_Error on a character that starts no token, an unterminated
// string or a malformed number.
std::vector<Token> Tokenize(std::string_view source);

}  // namespace pbc
