// builtins.def's rows with their handlers, in the table's order: a call
// finds its handler by the row's index.
#include "builtin_call.hpp"

#include "runtime_error.hpp"
#include "text_functions.hpp"

#include <iterator>

namespace pbc {
namespace {

// The libraries' built-ins: the host carries them out, or none does yet.
Value Call_Host(const Builtin_Call& call) {
  if (std::optional<Value> r = call.host.Call_Library(Library_Call{call.function, call.args, call.line, call.memory}))
    return *r;
  call.Fail("'" + call.written + "()' is not carried out by this runtime.");
}

#define FUNCTION(name, params, required, returns, by) PBC_BUILTIN_ENTRY_##by(name)
#define PBC_BUILTIN_ENTRY_Interpreter(name) &Builtin_##name,
#define PBC_BUILTIN_ENTRY_Host(name) &Call_Host,
#define CONSTANT(...)
#define STRING_CONSTANT(...)
#define STRUCTURE(...)
#define INTERFACE(...)
const Builtin_Handler kHandlers[] = {
#include "builtins.def"
};
#undef FUNCTION
#undef PBC_BUILTIN_ENTRY_Interpreter
#undef PBC_BUILTIN_ENTRY_Host
#undef CONSTANT
#undef STRING_CONSTANT
#undef STRUCTURE
#undef INTERFACE

}  // namespace

std::u16string Builtin_Call::Text(std::size_t i) const { return i < args.size() ? As_Text(args[i]) : std::u16string(); }

void Builtin_Call::Fail(const std::string& message) const { throw Runtime_Error(line, message); }

Value Call_Builtin(const Builtin_Call& call) {
  const int index = Builtin_Index(call.function);
  if (index < 0 || index >= static_cast<int>(std::size(kHandlers))) call.Fail("'" + call.written + "()' is not a built-in function.");
  return kHandlers[index](call);
}

}  // namespace pbc
