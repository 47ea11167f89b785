// Owners of the Win32 handles and COM references our programs keep: each
// closes, frees or releases what it holds once, when it goes or is given
// something else. Every owner moves and none copies.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace tivolda {

// A kernel object: a file, process, thread, event, pipe, job or mapping.
// Win32 says "none" with null or with INVALID_HANDLE_VALUE depending on the
// call; both count as empty, so any call's result goes in as it comes.
class Unique_Handle {
 public:
  explicit Unique_Handle(HANDLE handle = nullptr) : handle_(handle) {}
  Unique_Handle(const Unique_Handle&) = delete;
  Unique_Handle& operator=(const Unique_Handle&) = delete;
  Unique_Handle(Unique_Handle&& other) noexcept : handle_(other.release()) {}
  Unique_Handle& operator=(Unique_Handle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~Unique_Handle() { reset(); }

  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  void reset(HANDLE handle = nullptr) {
    if (*this) CloseHandle(handle_);
    handle_ = handle;
  }
  HANDLE release() { return std::exchange(handle_, nullptr); }

 private:
  HANDLE handle_;
};

// A file search started by FindFirstFileW.
class Unique_Find {
 public:
  explicit Unique_Find(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  Unique_Find(const Unique_Find&) = delete;
  Unique_Find& operator=(const Unique_Find&) = delete;
  Unique_Find(Unique_Find&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Unique_Find& operator=(Unique_Find&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~Unique_Find() {
    if (*this) FindClose(handle_);
  }
  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

struct Window_Closer {
  // Child and owned windows go with their parent or owner; close only what is left.
  void operator()(HWND window) const {
    if (IsWindow(window)) DestroyWindow(window);
  }
};
using Unique_Window = std::unique_ptr<std::remove_pointer_t<HWND>, Window_Closer>;

struct Module_Freer {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
using Unique_Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, Module_Freer>;

// GDI objects: fonts, bitmaps, brushes, pens.
struct Gdi_Deleter {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
template <typename Gdi_Handle>
using Unique_Gdi = std::unique_ptr<std::remove_pointer_t<Gdi_Handle>, Gdi_Deleter>;
using Unique_Font = Unique_Gdi<HFONT>;
using Unique_Bitmap = Unique_Gdi<HBITMAP>;
using Unique_Brush = Unique_Gdi<HBRUSH>;

// A device context made by CreateCompatibleDC.
struct Memory_Dc_Deleter {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
using Unique_Memory_Dc = std::unique_ptr<std::remove_pointer_t<HDC>, Memory_Dc_Deleter>;

// A device context lent by GetDC or GetWindowDC, given back to its window
// (null: the screen's).
class Window_Dc {
 public:
  Window_Dc(HWND window, HDC dc) : window_(window), dc_(dc) {}
  Window_Dc(const Window_Dc&) = delete;
  Window_Dc& operator=(const Window_Dc&) = delete;
  ~Window_Dc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// A BSTR that frees itself.
class Bstr {
 public:
  explicit Bstr(BSTR text = nullptr) : text_(text) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  Bstr(Bstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
  Bstr& operator=(Bstr&& other) noexcept {
    std::swap(text_, other.text_);
    return *this;
  }
  ~Bstr() { SysFreeString(text_); }
  BSTR get() const { return text_; }
  // For a call that hands a new string out; frees what was held.
  BSTR* out() {
    SysFreeString(std::exchange(text_, nullptr));
    return &text_;
  }

 private:
  BSTR text_;
};

// One counted reference to a COM interface.
template <typename T>
class Com_Ptr {
 public:
  Com_Ptr() = default;
  Com_Ptr(const Com_Ptr&) = delete;
  Com_Ptr& operator=(const Com_Ptr&) = delete;
  Com_Ptr(Com_Ptr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  Com_Ptr& operator=(Com_Ptr&& other) noexcept {
    if (this != &other) {
      reset();
      ptr_ = std::exchange(other.ptr_, nullptr);
    }
    return *this;
  }
  ~Com_Ptr() { reset(); }

  // Keeps a reference of its own to what it is given.
  void Assign(T* ptr) {
    if (ptr) ptr->AddRef();
    reset();
    ptr_ = ptr;
  }
  void reset() {
    if (ptr_) std::exchange(ptr_, nullptr)->Release();
  }
  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  // For a call that hands a new reference out; releases what was held.
  T** out() {
    reset();
    return &ptr_;
  }
  // The same, for calls that take the interface's IID and a void**.
  void** out_void() { return reinterpret_cast<void**>(out()); }

 private:
  T* ptr_ = nullptr;
};

// A GetProcAddress result as the function type it is; null when the module
// has no such export.
template <typename Function>
Function Module_Function(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace tivolda
