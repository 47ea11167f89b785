// The built-ins of the console, of dynamic libraries (and calls by name or
// address without a prototype), and Abs() and Random(); their handlers are
// builtin_call.hpp's.
#include "builtin_call.hpp"

#include "builtin_values.hpp"
#include "native_arguments.hpp"

namespace pbc {
namespace {

constexpr std::int64_t kAny = values::kPB_Any;

// Plain words to native code, from argument first on.
Value Call_Words(const Builtin_Call& c, std::uintptr_t address, std::size_t first) {
  Native_Arguments args(c.host);
  for (std::size_t i = first; i < c.args.size(); ++i) args.Add("", c.args[i]);
  return Value::Of(static_cast<std::int64_t>(static_cast<std::intptr_t>(
      static_cast<std::uintptr_t>(c.host.Call_Native(address, args.Words(), false, c.line).integer))));
}

// The library of the number given first; a fault when none is open.
std::map<std::int64_t, std::uintptr_t>::iterator Open_Library(const Builtin_Call& c) {
  auto library = c.state.libraries.find(c.Number(0));
  if (library == c.state.libraries.end()) c.Fail("The library #" + std::to_string(c.Number(0)) + " is not open.");
  return library;
}

// The address of the function named second in the library numbered first.
std::uintptr_t Library_Function(const Builtin_Call& c) {
  return c.host.Library_Function(Open_Library(c)->second, c.host.To_Ansi(c.Text(1)));
}

}  // namespace

Value Builtin_OpenConsole(const Builtin_Call& c) { return Value::Of(c.host.Open_Console() ? 1 : 0); }
Value Builtin_CloseConsole(const Builtin_Call&) { return Value(); }
Value Builtin_ConsoleTitle(const Builtin_Call&) { return Value(); }
Value Builtin_Print(const Builtin_Call& c) {
  c.host.Print(c.Text(0));
  return Value();
}
Value Builtin_PrintN(const Builtin_Call& c) {
  c.host.Print(c.Text(0) + u"\r\n");
  return Value();
}

Value Builtin_Abs(const Builtin_Call& c) {
  const double v = c.args[0].As_Float();
  return Value::Of_Float(v < 0 ? -v : v);
}
Value Builtin_Random(const Builtin_Call& c) {
  std::uint64_t& state = c.state.random_state;
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  const std::int64_t most = c.Number(0), least = c.Number(1);
  if (most <= least) return Value::Of(most);
  return Value::Of(least + static_cast<std::int64_t>((state >> 33) % static_cast<std::uint64_t>(most - least + 1)));
}

Value Builtin_OpenLibrary(const Builtin_Call& c) {
  std::int64_t number = c.Number(0);
  const bool any = number == kAny;
  if (any) number = c.state.next_object++;
  if (number < 0 || number > 1000000) c.Fail("OpenLibrary: the library number is out of range.");
  const std::uintptr_t handle = c.host.Load_Library(c.Text(1));
  if (handle == 0) return Value::Of(0);
  auto old = c.state.libraries.find(number);
  if (old != c.state.libraries.end()) c.host.Free_Library(old->second);
  c.state.libraries[number] = handle;
  return Value::Of(any ? number : static_cast<std::int64_t>(handle));
}
Value Builtin_IsLibrary(const Builtin_Call& c) { return Value::Of(c.state.libraries.count(c.Number(0)) > 0 ? 1 : 0); }
Value Builtin_CloseLibrary(const Builtin_Call& c) {
  const auto library = Open_Library(c);
  c.host.Free_Library(library->second);
  c.state.libraries.erase(library);
  return Value();
}
Value Builtin_GetFunction(const Builtin_Call& c) { return Value::Of(static_cast<std::int64_t>(Library_Function(c))); }
Value Builtin_CallFunction(const Builtin_Call& c) {
  const std::uintptr_t address = Library_Function(c);
  if (address == 0) c.Fail("CallFunction: the library has no function '" + c.host.To_Ansi(c.Text(1)) + "'.");
  return Call_Words(c, address, 2);
}
Value Builtin_CallFunctionFast(const Builtin_Call& c) {
  const auto address = static_cast<std::uintptr_t>(c.Number(0));
  if (address == 0) c.Fail("CallFunctionFast: the function address is null.");
  return Call_Words(c, address, 1);
}

}  // namespace pbc
