// Command_Line_Arguments (program.hpp), apart from the rest: a program that
// asks only for its own file does not take shell32 in with it.
#include "program.hpp"

#include <shellapi.h>

#include <memory>

namespace tivolda {
namespace {

struct Local_Freer {
  void operator()(LPWSTR* block) const { LocalFree(block); }
};

}  // namespace

std::vector<std::wstring> Command_Line_Arguments() {
  int count = 0;
  const std::unique_ptr<LPWSTR, Local_Freer> argv(CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<std::wstring> arguments;
  if (!argv) return arguments;
  for (int i = 1; i < count; ++i) arguments.emplace_back(argv.get()[i]);
  return arguments;
}

}  // namespace tivolda
