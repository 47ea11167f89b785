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

#include <memory>
#include <string>
#include <type_traits>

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

struct Library_Free {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
using Library = std::unique_ptr<std::remove_pointer_t<HMODULE>, Library_Free>;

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
  detail::Library module_;
  HRESULT result_ = E_FAIL;
};

// Takes the control's registration out of the prefix.
inline HRESULT Unregister_Flash_Control() {
  const detail::Library module(LoadLibraryW(Flash_Control_Path().c_str()));
  if (!module) return HRESULT_FROM_WIN32(GetLastError());
  return detail::Call_Export(module.get(), "DllUnregisterServer");
}

// The whole of a trace file as the control wrote it (UTF-8), or nothing
// while there is none; others may go on writing it meanwhile.
inline std::string Read_Trace(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  const std::unique_ptr<void, decltype(&CloseHandle)> owner(file, &CloseHandle);
  std::string text(GetFileSize(file, nullptr), '\0');
  DWORD read = 0;
  ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
  text.resize(read);
  return text;
}

}  // namespace tivolda::flash::testing
