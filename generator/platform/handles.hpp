// Owning wrappers for the Win32 handles the generator keeps.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace tivolda {

struct Window_Closer {
  // Child and owned windows go with their parent or owner; close only what is left.
  void operator()(HWND window) const {
    if (IsWindow(window)) DestroyWindow(window);
  }
};
using Unique_Window = std::unique_ptr<std::remove_pointer_t<HWND>, Window_Closer>;

struct Gdi_Closer {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using Unique_Font = std::unique_ptr<std::remove_pointer_t<HFONT>, Gdi_Closer>;
using Unique_Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, Gdi_Closer>;

struct Module_Closer {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
using Unique_Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, Module_Closer>;

// A kernel handle whose "none" is INVALID_HANDLE_VALUE (files).
class Unique_File {
 public:
  explicit Unique_File(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  Unique_File(const Unique_File&) = delete;
  Unique_File& operator=(const Unique_File&) = delete;
  Unique_File(Unique_File&& other) noexcept : handle_(other.handle_) { other.handle_ = INVALID_HANDLE_VALUE; }
  Unique_File& operator=(Unique_File&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = other.handle_;
      other.handle_ = INVALID_HANDLE_VALUE;
    }
    return *this;
  }
  ~Unique_File() { reset(); }
  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
  void reset() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

// A file search started by FindFirstFileW.
class Unique_Find {
 public:
  explicit Unique_Find(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  Unique_Find(const Unique_Find&) = delete;
  Unique_Find& operator=(const Unique_Find&) = delete;
  ~Unique_Find() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// A COM interface pointer that releases its reference.
template <typename T>
class Com_Ptr {
 public:
  Com_Ptr() = default;
  Com_Ptr(const Com_Ptr&) = delete;
  Com_Ptr& operator=(const Com_Ptr&) = delete;
  ~Com_Ptr() {
    if (ptr_) ptr_->Release();
  }
  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T** out() {
    if (ptr_) ptr_->Release();
    ptr_ = nullptr;
    return &ptr_;
  }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  T* ptr_ = nullptr;
};

}  // namespace tivolda
