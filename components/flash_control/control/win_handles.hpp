// Owning wrappers for the handles and COM references the control keeps.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <utility>

namespace tivolda::flash {

// A kernel handle whose "none" is INVALID_HANDLE_VALUE (files).
class Unique_Handle {
 public:
  explicit Unique_Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  Unique_Handle(const Unique_Handle&) = delete;
  Unique_Handle& operator=(const Unique_Handle&) = delete;
  ~Unique_Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// A counted COM reference.
template <typename T>
class Com_Ref {
 public:
  Com_Ref() = default;
  Com_Ref(const Com_Ref&) = delete;
  Com_Ref& operator=(const Com_Ref&) = delete;
  ~Com_Ref() { reset(); }
  // Keeps its own reference to what it is given.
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
  T** out() {
    reset();
    return &ptr_;
  }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  T* ptr_ = nullptr;
};

// A BSTR that frees itself.
class Bstr {
 public:
  explicit Bstr(BSTR s = nullptr) : s_(s) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(s_); }
  BSTR get() const { return s_; }
  BSTR* out() {
    SysFreeString(s_);
    s_ = nullptr;
    return &s_;
  }

 private:
  BSTR s_;
};

}  // namespace tivolda::flash
