// Test support: the dialog seam with scripted answers, a temporary folder
// that goes away with the test, and files by path.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs.hpp"
#include "temp_folder.hpp"
#include "whole_file.hpp"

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

inline void Write_File(const std::wstring& path, const std::string& bytes) { tivolda::Write_File(path, bytes); }

// The whole file, or nothing when there is none.
inline std::string Read_File(const std::wstring& path) { return tivolda::Read_File(path).value_or(std::string()); }

inline bool File_Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace tivolda::testing
