// A tree-walking interpreter of a checked program. The checker's pass
// tells it first what every name stands for (names.hpp): variables are
// slots, calls indexes, and nothing is looked up by name while it runs.
// Variables, strings (UTF-16) and structures live at real, stable
// addresses in the program's memory, so that @Variable, @String$ and
// *pointers can go to native code; Windows functions, imported functions,
// prototypes and COM methods are called through the host; the built-ins
// go through builtins.def's table (builtin_call.hpp), the libraries' ones
// (windows, gadgets, files...) to the host.
#pragma once

#include "ast.hpp"
#include "data_layout.hpp"
#include "host.hpp"
#include "runtime_error.hpp"
#include "windows_api.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace pbc {

struct Program_Data {
  const std::uint8_t* bytes = nullptr;  // read-only: the data section where it lies
  std::uint64_t size = 0;
  std::vector<Data_Label> labels;
  // The Windows functions the program calls (Windows_Functions_Called):
  // resolved before it runs.
  std::vector<Windows_Function> functions;
};

// Runs the program; returns its exit code. Throws Runtime_Error.
int Run_Program(const Program& program, const Program_Data& data, Runtime_Host& host);

}  // namespace pbc
