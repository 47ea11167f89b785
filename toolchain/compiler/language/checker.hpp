// The checks a program must pass before it is written out: every name it
// uses is known, every call has the right number and kind of arguments,
// every embedded file can be read.
#pragma once

#include "ast.hpp"

#include <string>

namespace pbc {

// How the checker learns whether an IncludeBinary file can be read. The
// path is the text of the source (ANSI code page), relative paths taken
// from the source's folder by the implementation.
class File_Probe {
 public:
  virtual ~File_Probe() = default;
  virtual bool Readable(const std::string& path) const = 0;
  // The path as a message shows it (the messages' own encoding).
  virtual std::string Shown(const std::string& path) const { return path; }
};

// Throws Compile_Error at the first fault.
void Check_Program(const Program& program, const File_Probe& files);

}  // namespace pbc
