// Test support: a fresh folder under the temporary folder that goes away,
// with everything in it, when the test ends.
#pragma once

#include <windows.h>

#include <string>

#include "handles.hpp"

namespace tivolda::testing {

class Temp_Folder {
 public:
  Temp_Folder() {
    wchar_t base[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, base);
    std::wstring root(base);
    if (!root.empty() && root.back() == L'\\') root.pop_back();
    for (unsigned n = GetTickCount() % 100000;; ++n) {
      path_ = root + L"\\tivolda_test_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(n);
      if (CreateDirectoryW(path_.c_str(), nullptr)) break;
    }
  }
  Temp_Folder(const Temp_Folder&) = delete;
  Temp_Folder& operator=(const Temp_Folder&) = delete;
  ~Temp_Folder() { Remove(path_); }
  // No trailing backslash.
  const std::wstring& Path() const { return path_; }
  std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

  static void Remove(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    {
      const Unique_Find search(FindFirstFileW((folder + L"\\*").c_str(), &found));
      if (search) {
        do {
          const std::wstring name = found.cFileName;
          if (name == L"." || name == L"..") continue;
          const std::wstring full = folder + L"\\" + name;
          SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
          if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            Remove(full);
          else
            DeleteFileW(full.c_str());
        } while (FindNextFileW(search.get(), &found));
      }
    }
    RemoveDirectoryW(folder.c_str());
  }

 private:
  std::wstring path_;
};

}  // namespace tivolda::testing
