// A file seen through a read-only mapped view: its pages are read from the
// file as they are touched, never copied whole into memory.
#pragma once

#include "whole_file.hpp"

#include <windows.h>

#include <cstdint>
#include <string>

namespace pbc::win {

class Mapped_File {
 public:
  explicit Mapped_File(const std::wstring& path) {
    file_ = tivolda::Open_For_Reading(path, {tivolda::kMaxReadBytes, true});
    if (!file_) return;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file_.get(), &size) || size.QuadPart == 0) return;
    mapping_.reset(CreateFileMappingW(file_.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping_) return;
    view_ = static_cast<const std::uint8_t*>(MapViewOfFile(mapping_.get(), FILE_MAP_READ, 0, 0, 0));
    if (view_ != nullptr) size_ = static_cast<std::uint64_t>(size.QuadPart);
  }
  ~Mapped_File() {
    if (view_ != nullptr) UnmapViewOfFile(view_);
  }
  Mapped_File(const Mapped_File&) = delete;
  Mapped_File& operator=(const Mapped_File&) = delete;

  const std::uint8_t* bytes() const { return view_; }
  std::uint64_t size() const { return size_; }

 private:
  tivolda::Unique_Handle file_;
  tivolda::Unique_Handle mapping_;
  const std::uint8_t* view_ = nullptr;
  std::uint64_t size_ = 0;
};

}  // namespace pbc::win
