// A tree-walking interpreter for the non-graphical core of a checked
// program: variables, strings, arithmetic, If/Select/loops, procedures,
// the data section and the console, string and file built-ins. A call that
// needs the graphical runtime ends the program with a clear message.
#pragma once

#include "ast.hpp"
#include "data_layout.hpp"
#include "host.hpp"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace pbc {

class Runtime_Error : public std::runtime_error {
 public:
  Runtime_Error(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

struct Program_Data {
  const std::uint8_t* bytes = nullptr;
  std::uint64_t size = 0;
  std::vector<Data_Label> labels;
};

// Runs the program; returns its exit code. Throws Runtime_Error.
int Run_Program(const Program& program, const Program_Data& data, Runtime_Host& host);

}  // namespace pbc
