// The handler that ends the program on an exception nobody catches. The
// standard library's own prints the exception's type name, and brings a
// C++ name demangler of some 45 KB into every program; defining it here
// keeps that out. The runtime catches its faults itself, so this ends only
// a program whose runtime is broken.
#include <cstdlib>

namespace __gnu_cxx {
[[noreturn]] void __verbose_terminate_handler();
[[noreturn]] void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
