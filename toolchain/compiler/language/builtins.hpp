// Lookups into the table of built-in names (builtins.def).
#pragma once

#include "ast.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace pbc {

enum class Value_Kind { None, Number, Float, String };

struct Builtin_Function {
  const char* name;
  const char* params;  // one letter per parameter: i number, s string, a either
  int required;
  Value_Kind returns;
  int max_args() const;
};

struct Builtin_Constant {
  const char* name;
  std::int64_t number;
  const char* text;  // non-null for string constants (#name$)
};

struct Builtin_Method {
  std::string name;
  int params;
};

struct Builtin_Interface {
  const char* name;
  const char* base;
  std::vector<Builtin_Method> methods;
};

struct Builtin_Structure {
  const char* name;
  std::vector<Field> fields;
};

const Builtin_Function* Find_Builtin_Function(const std::string& name);
// A function's row in the table, the row at an index, how many there are.
int Builtin_Index(const Builtin_Function& f);
const Builtin_Function& Builtin_At(int index);
int Builtin_Count();
// name without '#'; string constants are found by their name with '$'.
const Builtin_Constant* Find_Builtin_Constant(const std::string& name);
const Builtin_Interface* Find_Builtin_Interface(const std::string& name);
const Builtin_Structure* Find_Builtin_Structure(const std::string& name);

std::vector<Builtin_Function> All_Builtin_Functions();
std::vector<Builtin_Constant> All_Builtin_Constants();
const std::vector<Builtin_Structure>& All_Builtin_Structures();

}  // namespace pbc
