// The string built-ins of the language, on UTF-16 text.
#pragma once

#include "value.hpp"

#include <optional>
#include <string>
#include <vector>

namespace pbc {

// The function's result, or nullopt when name (folded) is not one of them.
std::optional<Value> Text_Function(const std::string& name, const std::vector<Value>& args);

std::u16string Ascii_Text(const std::string& ascii);
std::u16string Number_Text(std::int64_t n);
std::u16string Float_Text(double v, int decimals);

}  // namespace pbc
