// The checks a program must pass before it is written out: every name it
// uses is known, every call has the right number and kind of arguments,
// every embedded file can be read. The same pass tells what every name
// stands for (names.hpp), for the program's run.
#pragma once

#include "ast.hpp"
#include "names.hpp"
#include "windows_api.hpp"

#include <string>
#include <vector>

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

// Throws Compile_Error at the first fault. The Windows functions are those
// of PureBasic's import lists (windows_api.def).
Resolution Check_Program(const Program& program, const File_Probe& files);

// The same pass over a program about to run: its embedded files are in
// its data, whose labels ?Label may name; its Windows functions are the
// ones the compiler listed (Windows_Functions_Called), a Windows_Function
// binding's index being the place in that list. Throws Compile_Error.
Resolution Resolve_Program(const Program& program, const std::vector<Windows_Function>& functions,
                           const std::vector<std::string>& data_labels);

}  // namespace pbc
