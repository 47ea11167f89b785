// The program as the parser leaves it: statements in source order, each
// with its line. Names keep the letter case of the source; the checker
// compares them case-insensitively, as the language does, and tells what
// each one names (names.hpp) by the number the parser gives every
// expression and every declared variable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pbc {

enum class Binary_Op {
  Add, Subtract, Multiply, Divide, Modulo, Bit_And, Bit_Or, Bit_Xor,
  Shift_Left, Shift_Right, Equal, Not_Equal, Less, Less_Equal, Greater,
  Greater_Equal, And, Or, Xor,
  Range,  // 'a To b' in a Case list
};
enum class Unary_Op { Negate, Bit_Not, Not };

enum class Expr_Kind {
  Integer, Float, String,
  Variable,           // name (with '*' for a pointer, '$' kept), optional type
  Constant,           // #name
  Label_Address,      // ?name
  Procedure_Address,  // @name()
  Variable_Address,   // @name, @*name
  Call,               // name(args): built-in, procedure, import or name_() API
  Method_Call,        // args[0]\name(args[1..])
  Member,             // args[0]\name, args[1] the element of an array field
  Unary, Binary,
};

struct Expr;
using Expr_Ptr = std::unique_ptr<Expr>;

struct Expr {
  Expr_Kind kind = Expr_Kind::Integer;
  int line = 0;
  std::string name;
  std::string type;  // type given with a variable: "l", "s", "p-unicode", "IShockwaveFlash"
  std::int64_t integer = 0;
  double real = 0.0;
  std::string text;  // string literal bytes
  Binary_Op binary = Binary_Op::Add;
  Unary_Op unary = Unary_Op::Negate;
  std::vector<Expr_Ptr> args;
  // The height of the tree under this node (1 for a leaf), set by the
  // parser; checking and carrying out an expression recurse this deep.
  int height = 0;
  int id = -1;  // the node's number in the program (Program::node_count)
};

struct Param {
  std::string name;  // '*' kept for pointers
  std::string type;
  Expr_Ptr default_value;
};

// Procedure, Declare, imported function or interface method.
struct Prototype {
  int line = 0;
  std::string name;
  std::string return_type;
  std::vector<Param> params;
  std::string alias;  // Import: As "alias"
};

struct Var_Decl {
  int line = 0;
  std::string name;  // '*' kept for pointers
  std::string type;
  Expr_Ptr init;
  int id = -1;  // numbered with the expressions
};

struct Field {
  std::string name;
  std::string type;
  std::int64_t count = 1;  // name.type[count]
};

struct Enum_Item {
  int line = 0;
  std::string name;  // without '#'
  Expr_Ptr value;    // null: previous + step
};

enum class Stmt_Kind {
  Expression,      // exprs[0] is a call or a method call
  Assign,          // target = exprs[0]
  Label,           // name
  If,              // exprs: one condition per branch; blocks: bodies, one more with Else
  Select,          // exprs[0] subject; cases[i] values (empty: Default), blocks[i] bodies
  Repeat,          // blocks[0]; exprs[0] Until condition, none for ForEver
  While,           // exprs[0]; blocks[0]
  For,             // target; exprs: from, to, [step]; blocks[0]
  Break, Continue,  // exprs: optional level
  Procedure_Return,  // exprs: optional value
  End,             // exprs: optional exit code
  Variables,       // keyword: Global, Protected, Shared, Static, Define; vars
  Procedure,       // proto; blocks[0]
  Declare,         // proto
  Prototype,       // proto: a function pointer type
  Import,          // name: library; protos
  Interface,       // name, base; protos
  Structure,       // name, base; fields
  Enumeration,     // exprs: [start, [step]]; items
  Constant_Def,    // name (without '#'); exprs[0]
  Data_Section,    // blocks[0]
  Data,            // keyword: the type letter; exprs: values
  Include_Binary,  // name: the file path as written
  Enable_Explicit,  // keyword: EnableExplicit or DisableExplicit
  Debugger,        // Debug and the other debugger keywords: not compiled without the debugger
  Compiler_If,     // CompilerIf: exprs, one condition per branch; blocks, one more with CompilerElse
  Compiler_Select, // CompilerSelect: exprs[0] subject; cases[i] one value (empty: CompilerDefault), blocks[i]
  Compiler_Error,  // keyword CompilerError or CompilerWarning; exprs[0] the message
};

struct Stmt;
using Block = std::vector<Stmt>;

struct Stmt {
  Stmt_Kind kind = Stmt_Kind::Expression;
  int line = 0;
  std::string name;
  std::string keyword;
  std::string base;
  Expr_Ptr target;
  std::vector<Expr_Ptr> exprs;
  std::vector<Block> blocks;
  std::vector<std::vector<Expr_Ptr>> cases;
  std::vector<Var_Decl> vars;
  Prototype proto;
  std::vector<Prototype> protos;
  std::vector<Field> fields;
  std::vector<Enum_Item> items;
};

struct Program {
  Block statements;
  // The source started with the UTF-8 byte-order mark: its string literals
  // and IncludeBinary paths are UTF-8. Without it they are plain ASCII.
  bool utf8 = false;
  // Every expression and declared variable has a number below this one.
  int node_count = 0;
};

// Case-insensitive comparison of names, as the language compares them.
bool Same_Name(const std::string& a, const std::string& b);
std::string Fold_Name(const std::string& name);

}  // namespace pbc
