// A fresh folder for one test, removed with everything in it afterwards.
// Paths inside it are joined with "\", the separator the writers use; off
// Windows that makes "folder\name" one file name beside the folder, which
// the destructor removes as well.
#pragma once

#include <filesystem>
#include <random>
#include <string>

#include "file_bytes.hpp"

namespace tivolda::testing {

class Scratch_Folder {
 public:
  Scratch_Folder() {
    std::random_device seed;
    const auto name = "tivolda-test-" + std::to_string(seed()) + std::to_string(seed());
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path_);
  }
  ~Scratch_Folder() {
    std::error_code ignored;
    const std::string prefix = path_.filename().string() + "\\";
    for (const auto& entry : std::filesystem::directory_iterator(path_.parent_path(), ignored))
      if (entry.path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove(entry.path(), ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  Scratch_Folder(const Scratch_Folder&) = delete;
  Scratch_Folder& operator=(const Scratch_Folder&) = delete;

  // The folder with a trailing "\".
  std::string Folder() const { return path_.string() + "\\"; }
  std::string File(const std::string& name) const { return Folder() + name; }
  // A file in a folder that does not exist, on any system.
  std::string File_In_Missing_Folder() const { return (path_ / "missing" / "a.pb").string(); }

 private:
  std::filesystem::path path_;
};

inline std::string Read_Bytes(const std::string& path) { return Read_File_Bytes(path).value_or(std::string()); }

inline void Put_Bytes(const std::string& path, const std::string& bytes) { Write_File_Bytes(path, bytes); }

}  // namespace tivolda::testing
