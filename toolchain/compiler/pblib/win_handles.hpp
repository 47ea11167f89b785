// Owners of the Win32 handles and COM references the library keeps.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace pblib {

struct Window_Closer {
  void operator()(HWND window) const { DestroyWindow(window); }
};
using Unique_Window = std::unique_ptr<std::remove_pointer_t<HWND>, Window_Closer>;

struct Gdi_Deleter {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using Unique_Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, Gdi_Deleter>;

struct Module_Freer {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
using Unique_Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, Module_Freer>;

struct Handle_Closer {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Unique_Handle = std::unique_ptr<void, Handle_Closer>;

// CreateFile's result: empty when it failed.
inline Unique_Handle Own_File(HANDLE file) { return Unique_Handle(file == INVALID_HANDLE_VALUE ? nullptr : file); }

struct Bstr_Freer {
  void operator()(BSTR text) const { SysFreeString(text); }
};
using Unique_Bstr = std::unique_ptr<OLECHAR, Bstr_Freer>;

// One COM reference.
template <class T>
class Com_Ptr {
 public:
  Com_Ptr() = default;
  Com_Ptr(const Com_Ptr&) = delete;
  Com_Ptr& operator=(const Com_Ptr&) = delete;
  Com_Ptr(Com_Ptr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  Com_Ptr& operator=(Com_Ptr&& other) noexcept {
    if (this != &other) {
      Reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }
  ~Com_Ptr() { Reset(); }

  void Reset() {
    if (p_ != nullptr) std::exchange(p_, nullptr)->Release();
  }
  T** Put() {
    Reset();
    return &p_;
  }
  void** Put_Void() { return reinterpret_cast<void**>(Put()); }
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// A GetProcAddress result as the function type it is.
template <class F>
F Module_Function(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace pblib
