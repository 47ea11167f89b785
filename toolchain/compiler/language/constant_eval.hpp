// Evaluation of constant expressions: constant definitions, enumerations,
// Data values, default parameters.
#pragma once

#include "ast.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace pbc {

struct Constant_Value {
  bool is_string = false;
  bool is_float = false;  // real holds the value
  std::int64_t number = 0;
  double real = 0.0;
  std::string text;
  bool operator==(const Constant_Value& o) const {
    return is_string == o.is_string && is_float == o.is_float && number == o.number && real == o.real &&
           text == o.text;
  }
  double As_Float() const { return is_float ? real : static_cast<double>(number); }
};

// Looks up #name (without '#'); throws Compile_Error when unknown.
using Constant_Lookup = std::function<Constant_Value(const std::string& name, int line)>;

// Throws Compile_Error when the expression is not constant.
Constant_Value Evaluate_Constant(const Expr& e, const Constant_Lookup& lookup);

}  // namespace pbc

namespace pbc {

struct Stmt;

// The constants of a program as its statements define them, in source
// order, over the built-in ones.
class Constant_Table {
 public:
  // Takes a Constant_Def or an Enumeration statement; other statements are
  // ignored. Throws Compile_Error on a bad or conflicting definition.
  void Apply(const Stmt& s);
  // name without '#'; throws Compile_Error when unknown.
  Constant_Value Lookup(const std::string& name, int line) const;
  Constant_Value Evaluate(const Expr& e) const;
  std::int64_t Evaluate_Number(const Expr& e) const;

 private:
  void Define(int line, const std::string& name, const Constant_Value& value);
  std::map<std::string, Constant_Value> constants_;
};

}  // namespace pbc
