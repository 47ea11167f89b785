// What every name of a checked program stands for, as the checker found it
// in its one pass (declare before use, as the single-pass compiler reads):
// variables become slots, calls become indexes into tables, constants
// their values, fields and methods their places. The interpreter runs from
// this and looks nothing up by name. Every expression and declared
// variable has its entry, by the number the parser gave it (Expr::id,
// Var_Decl::id).
#pragma once

#include "ast.hpp"
#include "constant_eval.hpp"

#include <string>
#include <vector>

namespace pbc {

// Where a variable's bytes are. Static storage holds the main code's
// variables, Global ones, a procedure's Static ones, and those Shared
// names; a procedure's frame holds its parameters (first, in order),
// Protected ones and those it makes by using them.
enum class Storage { Static, Frame };

// A variable as declared: the name as first written ('*' and '$' kept:
// they say pointer and string) and its type word.
struct Variable_Slot {
  std::string name;
  std::string type;
};

enum class Name_Kind {
  None,              // nothing to resolve (literals, operators)
  Variable,          // storage and index: the slot
  Constant,          // index: the value in Resolution::constants
  Label,             // index: the name in Resolution::labels
  Field,             // index: the field's place in its structure, bases' fields first
  Bool,              // the compiler's own Bool()
  Procedure,         // index: Resolution::procedures
  Import,            // index: Resolution::imports
  Builtin,           // index: the row of builtins.def (Builtin_Index)
  Windows_Function,  // index: the program's list of Windows functions
  Prototype_Call,    // storage and index: the variable holding the address; prototype
  Method,            // index: the vtable slot; prototype, or count: a built-in interface's parameters
};

struct Name_Binding {
  Name_Kind kind = Name_Kind::None;
  Storage storage = Storage::Static;
  int index = -1;
  int count = 0;
  const Prototype* prototype = nullptr;
};

struct Procedure_Names {
  const Stmt* definition = nullptr;   // the Procedure statement
  std::vector<Variable_Slot> frame;   // its frame's slots, the parameters first
};

struct Imported_Function {
  const Stmt* import = nullptr;  // the Import block: its library
  const Prototype* prototype = nullptr;
};

struct Resolution {
  std::vector<Name_Binding> names;  // by node number
  std::vector<Variable_Slot> statics;
  std::vector<Procedure_Names> procedures;
  std::vector<Imported_Function> imports;  // in the order of the source
  std::vector<Constant_Value> constants;
  std::vector<std::string> labels;  // the labels ?Label names, each once

  const Name_Binding& operator[](const Expr& e) const { return names[static_cast<std::size_t>(e.id)]; }
  const Name_Binding& operator[](const Var_Decl& v) const { return names[static_cast<std::size_t>(v.id)]; }
};

}  // namespace pbc
