// Small owning wrappers and whole-file helpers over the Win32 file API.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pbc::win {

class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() { Reset(); }
  Handle(Handle&& o) noexcept : h_(o.h_) { o.h_ = INVALID_HANDLE_VALUE; }
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = o.h_;
      o.h_ = INVALID_HANDLE_VALUE;
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }

 private:
  void Reset() {
    if (valid()) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }
  HANDLE h_;
};

Handle Open_For_Reading(const std::wstring& path);
std::optional<std::vector<std::uint8_t>> Read_Whole_File(const std::wstring& path);
std::optional<std::uint64_t> File_Size(const std::wstring& path);
bool Write_Whole_File(const std::wstring& path, const std::uint8_t* bytes, std::size_t size);
bool Write_All(HANDLE file, const std::uint8_t* bytes, std::size_t size);
// The folder of this program, with a trailing backslash.
std::wstring Own_Folder();
std::wstring Own_Path();

}  // namespace pbc::win
