// The string built-ins of the language, on UTF-16 text (their handlers are
// builtin_call.hpp's Builtin_Str...), and the texts of numbers.
#pragma once

#include "value.hpp"

#include <cstdint>
#include <string>

namespace pbc {

std::u16string Ascii_Text(const std::string& ascii);
std::u16string Number_Text(std::int64_t n);
std::u16string Float_Text(double v, int decimals);
// A value as a string joins it: numbers as Str() and StrD() write them.
std::u16string As_Text(const Value& v);

}  // namespace pbc
