// Evaluation of constant expressions: constant definitions, enumerations,
// Data values, default parameters.
#pragma once

#include "ast.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace pbc {

struct Constant_Value {
  bool is_string = false;
  std::int64_t number = 0;
  std::string text;
  bool operator==(const Constant_Value& o) const {
    return is_string == o.is_string && number == o.number && text == o.text;
  }
};

// Looks up #name (without '#'); throws Compile_Error when unknown.
using Constant_Lookup = std::function<Constant_Value(const std::string& name, int line)>;

// Throws Compile_Error when the expression is not constant.
Constant_Value Evaluate_Constant(const Expr& e, const Constant_Lookup& lookup);

}  // namespace pbc
