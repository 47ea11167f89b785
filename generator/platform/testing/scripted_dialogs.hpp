// Test support: the dialog seam with scripted answers, and a temporary
// folder that goes away with the test.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs.hpp"

namespace tivolda::testing {

struct Shown_Message {
  std::wstring text;
  std::wstring caption;
  UINT style;
};

class Scripted_Dialogs final : public Dialogs {
 public:
  // Answers, taken in order; with none left a dialog counts as cancelled.
  std::deque<std::optional<std::wstring>> files;
  std::deque<std::wstring> folders;
  std::deque<int> message_answers;
  // What the program asked.
  std::vector<File_Request> file_requests;
  std::vector<std::wstring> folder_titles;
  std::vector<Shown_Message> messages;
  std::vector<std::wstring> opened;
  // Runs when a message box comes up, before it is answered.
  std::function<void(const Shown_Message&)> on_message;

  std::optional<std::wstring> Open_File(HWND, const File_Request& request) override {
    file_requests.push_back(request);
    if (files.empty()) return std::nullopt;
    auto answer = files.front();
    files.pop_front();
    return answer;
  }
  std::wstring Browse_Folder(HWND, const std::wstring& title) override {
    folder_titles.push_back(title);
    if (folders.empty()) return {};
    auto answer = folders.front();
    folders.pop_front();
    return answer;
  }
  int Message_Box(HWND, const std::wstring& text, const std::wstring& caption, UINT style) override {
    messages.push_back({text, caption, style});
    if (on_message) on_message(messages.back());
    if (message_answers.empty()) return IDOK;
    const int answer = message_answers.front();
    message_answers.pop_front();
    return answer;
  }
  void Open_With_Shell(HWND, const std::wstring& target) override { opened.push_back(target); }
};

// A fresh folder under the temporary folder, removed with everything in it.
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
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring full = folder + L"\\" + name;
        SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          Remove(full);
        else
          DeleteFileW(full.c_str());
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
  }

 private:
  std::wstring path_;
};

inline void Write_File(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  if (file != INVALID_HANDLE_VALUE) {
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }
}

inline std::string Read_File(const std::wstring& path) {
  std::string bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

inline bool File_Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace tivolda::testing
