// What the interpreter needs from the system it runs on: text in the ANSI
// code page, the console, native code, and the libraries (windows, gadgets,
// files...). The Windows stub gives the real thing; tests give a fake.
#pragma once

#include "builtins.hpp"
#include "memory.hpp"
#include "value.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pbc {

// One call of a built-in that the interpreter leaves to the libraries.
struct Library_Call {
  const Builtin_Function& function;
  const std::vector<Value>& args;  // as given; missing optional ones absent
  int line;
  Memory& memory;  // to check the addresses given (e.g. ?Label for CatchImage)
};

struct Native_Result {
  std::uint64_t integer = 0;  // edx:eax
  double real = 0.0;          // st(0), when asked for
};

class Runtime_Host {
 public:
  virtual ~Runtime_Host() = default;

  virtual std::u16string From_Ansi(const std::string& bytes) = 0;
  virtual std::string To_Ansi(const std::u16string& text) = 0;

  virtual bool Open_Console() = 0;
  virtual void Print(const std::u16string& text) = 0;

  // The address of a DLL's export; 0 when missing. dll_found tells which.
  virtual std::uintptr_t Resolve(const std::string& dll, const std::string& function, bool& dll_found) = 0;
  // Calls native code with the words pushed from last to first; works for
  // both the stdcall and the cdecl convention. line: the program's line of
  // the call, for the message should the native code crash.
  virtual Native_Result Call_Native(std::uintptr_t function, const std::vector<std::uintptr_t>& words,
                                    bool float_result, int line) = 0;
  // A word of native memory (a COM object's vtable); false when unreadable.
  virtual bool Read_Native_Word(std::uintptr_t address, std::uintptr_t& value) = 0;
  virtual std::uintptr_t Make_Bstr(const std::u16string& text) = 0;
  virtual void Free_Bstr(std::uintptr_t bstr) = 0;

  // Dynamic libraries.
  virtual std::uintptr_t Load_Library(const std::u16string& path) = 0;  // 0 on failure
  virtual void Free_Library(std::uintptr_t library) = 0;
  virtual std::uintptr_t Library_Function(std::uintptr_t library, const std::string& name) = 0;

  // The libraries' built-ins; nullopt when this runtime doesn't carry the
  // function out. Throws Runtime_Error for a fault.
  virtual std::optional<Value> Call_Library(const Library_Call& call) = 0;
};

}  // namespace pbc
