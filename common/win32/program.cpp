#include "program.hpp"

#include <shellapi.h>

#include <memory>

namespace tivolda {
namespace {

struct Local_Freer {
  void operator()(LPWSTR* block) const { LocalFree(block); }
};

}  // namespace

std::wstring Module_Path(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD n = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring Module_Folder(HMODULE module) {
  const std::wstring path = Module_Path(module);
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::vector<std::wstring> Command_Line_Arguments() {
  int count = 0;
  const std::unique_ptr<LPWSTR, Local_Freer> argv(CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<std::wstring> arguments;
  if (!argv) return arguments;
  for (int i = 1; i < count; ++i) arguments.emplace_back(argv.get()[i]);
  return arguments;
}

}  // namespace tivolda
