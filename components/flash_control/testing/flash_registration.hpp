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

namespace tivolda::flash::testing {

// The control's file as this machine's Windows programs see it.
inline std::wstring Flash_Control_Path() {
  std::string path = TIVOLDA_FLASH_OCX;
  for (char& c : path)
    if (c == '/') c = '\\';
  path = "Z:" + path;
  std::wstring wide(path.size(), L'\0');
  wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()),
                                                           wide.data(), static_cast<int>(wide.size()))));
  return wide;
}

namespace detail {

inline HRESULT Call_Export(HMODULE module, const char* name) {
  using Export = HRESULT(STDAPICALLTYPE*)();
  const auto call = reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return call ? call() : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
}

}  // namespace detail

// Registers the control (as regsvr32 would) for its own life, and
// unregisters it at its end.
class Registered_Flash_Control {
 public:
  Registered_Flash_Control() : module_(LoadLibraryW(Flash_Control_Path().c_str())) {
    result_ = module_ ? detail::Call_Export(module_, "DllRegisterServer") : HRESULT_FROM_WIN32(GetLastError());
  }
  Registered_Flash_Control(const Registered_Flash_Control&) = delete;
  Registered_Flash_Control& operator=(const Registered_Flash_Control&) = delete;
  ~Registered_Flash_Control() {
    if (module_) {
      detail::Call_Export(module_, "DllUnregisterServer");
      FreeLibrary(module_);
    }
  }
  // S_OK once registered.
  HRESULT result() const { return result_; }

 private:
  HMODULE module_;
  HRESULT result_ = E_FAIL;
};

// Takes the control's registration out of the prefix.
inline HRESULT Unregister_Flash_Control() {
  HMODULE module = LoadLibraryW(Flash_Control_Path().c_str());
  if (!module) return HRESULT_FROM_WIN32(GetLastError());
  const HRESULT hr = detail::Call_Export(module, "DllUnregisterServer");
  FreeLibrary(module);
  return hr;
}

}  // namespace tivolda::flash::testing
