// The Windows functions a program calls as Name_(): every function of
// PureBasic's import lists (windows_api.def, derived from them), and the
// ones a program uses, which the compiler hands to the runtime so that it
// resolves them from their DLLs when the program starts.
#pragma once

#include "ast.hpp"

#include <optional>
#include <string>
#include <vector>

namespace pbc {

struct Windows_Function {
  std::string name;    // as the program names it, without the '_'
  std::string dll;
  std::string params;  // one letter per parameter: i integer or pointer, l long, q quad, d double, f float, v variant
  char returns = 'i';  // the same letters
  bool wide = false;   // a unicode program calls nameW
  int line = 0;        // where a program first calls it (Windows_Functions_Called)

  std::string Export_Name() const { return wide ? name + "W" : name; }
  bool Returns_Float() const { return returns == 'f' || returns == 'd'; }
};

// The function PureBasic imports under this name (without '_',
// case-insensitive), or nothing.
std::optional<Windows_Function> Find_Windows_Function(const std::string& name);

// How many functions the table holds.
std::size_t Windows_Function_Count();

// The Windows functions a checked program calls, each once, in the order of
// their first call, with its line.
std::vector<Windows_Function> Windows_Functions_Called(const Program& program);

}  // namespace pbc
