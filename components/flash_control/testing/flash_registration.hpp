// For Windows tests that need our Flash control registered in the bench's
// prefix, or need it absent. Such a test takes the CTest resource lock
// "flash_control", so that no other test changes the registration under it:
//   target_link_libraries(my_test PRIVATE tivolda_flash_testing)
//   set_tests_properties(my_test PROPERTIES RESOURCE_LOCK flash_control)
// and then, in the test program,
//   tivolda::flash::testing::Registered_Flash_Control control;  // registered
//   tivolda::flash::testing::Unregister_Flash_Control();        // absent
#pragma once

#include <windows.h>

#include <string>

#include "ansi_text.hpp"
#include "handles.hpp"
#include "whole_file.hpp"

namespace tivolda::flash::testing {

// The control's file as this machine's Windows programs see it.
inline std::wstring Flash_Control_Path() {
  std::string path = TIVOLDA_FLASH_OCX;
  for (char& c : path)
    if (c == '/') c = '\\';
  return From_Utf8("Z:" + path);
}

namespace detail {

inline HRESULT Call_Export(HMODULE module, const char* name) {
  const auto call = Module_Function<HRESULT(STDAPICALLTYPE*)()>(module, name);
  return call ? call() : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
}

}  // namespace detail

// Registers the control (as regsvr32 would) for its own life, and
// unregisters it at its end.
class Registered_Flash_Control {
 public:
  Registered_Flash_Control() : module_(LoadLibraryW(Flash_Control_Path().c_str())) {
    result_ = module_ ? detail::Call_Export(module_.get(), "DllRegisterServer") : HRESULT_FROM_WIN32(GetLastError());
  }
  Registered_Flash_Control(const Registered_Flash_Control&) = delete;
  Registered_Flash_Control& operator=(const Registered_Flash_Control&) = delete;
  ~Registered_Flash_Control() {
    if (module_) detail::Call_Export(module_.get(), "DllUnregisterServer");
  }
  // S_OK once registered.
  HRESULT result() const { return result_; }

 private:
  Unique_Module module_;
  HRESULT result_ = E_FAIL;
};

// Takes the control's registration out of the prefix.
inline HRESULT Unregister_Flash_Control() {
  const Unique_Module module(LoadLibraryW(Flash_Control_Path().c_str()));
  if (!module) return HRESULT_FROM_WIN32(GetLastError());
  return detail::Call_Export(module.get(), "DllUnregisterServer");
}

// The whole of a trace file as the control wrote it (UTF-8), or nothing
// while there is none; others may go on writing it meanwhile.
inline std::string Read_Trace(const std::wstring& path) {
  return Read_File(path, {kMaxReadBytes, true}).value_or(std::string());
}

}  // namespace tivolda::flash::testing
