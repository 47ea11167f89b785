// The one kind of fault a running program meets: what went wrong, and the
// line of the program where it did. The program ends with it.
#pragma once

#include <stdexcept>
#include <string>

namespace pbc {

class Runtime_Error : public std::runtime_error {
 public:
  Runtime_Error(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

}  // namespace pbc
