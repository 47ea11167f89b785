// The built-ins of builtins.def that the PureBasic library (pblib) carries
// out, bound by name once, when the program starts, then called by their
// row's index: the arguments as the program gave them, PureBasic's value
// for each one left out, memory checked against the program's blocks.
#pragma once

#include "host.hpp"
#include "library.hpp"

#include <optional>
#include <string>
#include <vector>

namespace pbc {

class Library_Bindings {
 public:
  Library_Bindings();
  // nullopt when the built-in has no binding. Throws Runtime_Error.
  std::optional<Value> Call(pblib::Library& library, const Library_Call& call) const;

 private:
  std::vector<int> bindings_;  // by builtins.def's row: the binding's, -1 for none
};

// The names of the built-ins bound here, in the order of their table.
std::vector<std::string> Bound_Names();

}  // namespace pbc
