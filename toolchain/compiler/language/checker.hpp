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

// What the checker asks of what lies outside the program: its embedded
// files, the Windows functions it may call, labels its data has.
class Check_Surroundings {
 public:
  virtual ~Check_Surroundings() = default;
  virtual const File_Probe& Files() const = 0;
  // The function of that name (without '_'), with its index (what a
  // Windows_Function binding holds), or null.
  virtual const Windows_Function* Windows(const std::string& name, int& index) = 0;
  // A label known outside the source's own.
  virtual bool Data_Label(const std::string& folded) const = 0;
  // Whether constant values must fit their types here: when compiling; a
  // program about to run stores them as its types wrap them.
  virtual bool Values_Checked() const = 0;
};

// Throws Compile_Error at the first fault.
Resolution Check_Program(const Program& program, Check_Surroundings& outside);

// As the compiler checks: the files as the probe finds them, the Windows
// functions of PureBasic's import lists (windows_api.def; compile_check.cpp,
// apart, so that the runtime does not carry the lists).
Resolution Check_Program(const Program& program, const File_Probe& files);

// The same pass over a program about to run: its embedded files are in
// its data, whose labels ?Label may name; its Windows functions are the
// ones the compiler listed (Windows_Functions_Called), a Windows_Function
// binding's index being the place in that list. Throws Compile_Error.
Resolution Resolve_Program(const Program& program, const std::vector<Windows_Function>& functions,
                           const std::vector<std::string>& data_labels);

}  // namespace pbc
