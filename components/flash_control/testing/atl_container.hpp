// The container of ActiveX controls the players use: atl.dll's functions,
// looked up once, for the tests and benchmarks that host our control as a
// player does.
#pragma once

#include <windows.h>
#include <ole2.h>

namespace tivolda::flash::testing {

struct Atl_Container {
  using Init = BOOL(WINAPI*)();
  using Create = HRESULT(WINAPI*)(LPCOLESTR, HWND, IStream*, IUnknown**);
  using Get = HRESULT(WINAPI*)(HWND, IUnknown**);

  HMODULE module = LoadLibraryW(L"atl.dll");
  Init init = reinterpret_cast<Init>(reinterpret_cast<void*>(GetProcAddress(module, "AtlAxWinInit")));
  Create create = reinterpret_cast<Create>(reinterpret_cast<void*>(GetProcAddress(module, "AtlAxCreateControl")));
  Get get = reinterpret_cast<Get>(reinterpret_cast<void*>(GetProcAddress(module, "AtlAxGetControl")));

  bool ready() const { return init != nullptr && create != nullptr && get != nullptr; }
};

}  // namespace tivolda::flash::testing
