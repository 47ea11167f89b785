// The built-in functions as the runtime carries them out: one handler per
// row of builtins.def, found by the row's index (Call_Builtin), never by
// its name. The rows marked Interpreter have a handler Builtin_name here
// (text_functions, memory_functions, system_functions); the rows marked
// Host go to the host's libraries.
#pragma once

#include "builtins.hpp"
#include "host.hpp"
#include "memory.hpp"
#include "value.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pbc {

// What the built-ins keep from one call to the next.
struct Builtin_State {
  std::map<std::int64_t, std::uintptr_t> libraries;  // OpenLibrary's, by number
  std::int64_t next_object = 100000;                 // the next number of #PB_Any
  std::uint64_t random_state = 0x853C49E6748FEA9BULL;
};

// One call of a built-in: its row, its arguments as given (missing
// optional ones absent), where it is.
struct Builtin_Call {
  const Builtin_Function& function;
  const std::string& written;  // the name as the program wrote it
  const std::vector<Value>& args;
  int line;
  Memory& memory;
  Runtime_Host& host;
  Builtin_State& state;

  std::int64_t Number(std::size_t i, std::int64_t fallback = 0) const {
    return i < args.size() ? args[i].As_Number() : fallback;
  }
  std::u16string Text(std::size_t i) const;
  [[noreturn]] void Fail(const std::string& message) const;
};

using Builtin_Handler = Value (*)(const Builtin_Call&);

// Carries the call out through the table. Throws Runtime_Error.
Value Call_Builtin(const Builtin_Call& call);

#define FUNCTION(name, params, required, returns, by) PBC_BUILTIN_HANDLER_##by(name)
#define PBC_BUILTIN_HANDLER_Interpreter(name) Value Builtin_##name(const Builtin_Call& call);
#define PBC_BUILTIN_HANDLER_Host(name)
#define CONSTANT(...)
#define STRING_CONSTANT(...)
#define STRUCTURE(...)
#define INTERFACE(...)
#include "builtins.def"
#undef FUNCTION
#undef PBC_BUILTIN_HANDLER_Interpreter
#undef PBC_BUILTIN_HANDLER_Host
#undef CONSTANT
#undef STRING_CONSTANT
#undef STRUCTURE
#undef INTERFACE

}  // namespace pbc
