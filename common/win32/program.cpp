#include "program.hpp"

namespace tivolda {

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

}  // namespace tivolda
