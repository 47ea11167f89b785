// The interpreter's host on Windows: the ANSI code page, the console,
// native calls on x86, BSTRs, DLLs, and the PureBasic library.
#pragma once

#include "handles.hpp"
#include "host.hpp"
#include "library.hpp"
#include "library_binding.hpp"

#include <windows.h>

#include <map>
#include <memory>
#include <string>

namespace pbc {

class Windows_Host : public Runtime_Host {
 public:
  explicit Windows_Host(pblib::Library& library) : library_(library) {}

  std::u16string From_Ansi(const std::string& bytes) override;
  std::string To_Ansi(const std::u16string& text) override;
  bool Open_Console() override;
  void Print(const std::u16string& text) override;
  std::uintptr_t Resolve(const std::string& dll, const std::string& function, bool& dll_found) override;
  Native_Result Call_Native(std::uintptr_t function, const std::vector<std::uintptr_t>& words,
                            bool float_result, int line) override;
  bool Read_Native_Word(std::uintptr_t address, std::uintptr_t& value) override;
  std::uintptr_t Make_Bstr(const std::u16string& text) override;
  void Free_Bstr(std::uintptr_t bstr) override;
  std::uintptr_t Load_Library(const std::u16string& path) override;
  void Free_Library(std::uintptr_t library) override;
  std::uintptr_t Library_Function(std::uintptr_t library, const std::string& name) override;
  std::optional<Value> Call_Library(const Library_Call& call) override;

 private:
  using Module = tivolda::Unique_Module;

  pblib::Library& library_;
  const Library_Bindings bindings_;
  HANDLE out_ = nullptr;
  std::map<std::string, Module> dlls_;  // the DLLs of Import and Name_(), kept for the run
};

}  // namespace pbc
