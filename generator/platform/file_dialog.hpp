// The window's one shared open-file dialog component: every picker sets its
// title, file name and filter anew, opens it and reads the chosen path back.
// The properties keep their last values between uses, as the component's do.
#pragma once

#include "dialogs.hpp"

namespace tivolda {

class File_Dialog {
 public:
  void Set_Title(std::wstring title) { request_.title = std::move(title); }
  void Set_File_Name(std::wstring name) { request_.file_name = std::move(name); }
  void Set_Filter(std::wstring filter) { request_.filter = std::move(filter); }
  const File_Request& Request() const { return request_; }
  // The full path of the chosen file after Open returned true.
  const std::wstring& File_Name() const { return request_.file_name; }

  // Shows the dialog; false when the user cancels (the file name stays).
  bool Open(Dialogs& dialogs, HWND owner) {
    auto chosen = dialogs.Open_File(owner, request_);
    if (!chosen) return false;
    request_.file_name = std::move(*chosen);
    return true;
  }

 private:
  File_Request request_;
};

}  // namespace tivolda
