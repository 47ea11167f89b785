// The one kind of failure the front end reports: what is wrong, and on
// which line of the source. Like the compiler it stands in for, the front
// end stops at the first error.
#pragma once

#include <stdexcept>
#include <string>

namespace pbc {

class Compile_Error : public std::runtime_error {
 public:
  Compile_Error(int line, const std::string& message)
      : std::runtime_error(message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

}  // namespace pbc
