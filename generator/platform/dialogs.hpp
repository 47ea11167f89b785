// The one seam between the generator and the system's modal dialogs, message
// boxes and shell: the program uses the system's own, tests install scripted
// answers.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tivolda {

struct File_Request {
  std::wstring title;
  std::wstring file_name;  // pre-filled in the dialog's file name field
  std::wstring filter;     // "description|pattern|description|pattern..."
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The full path of the chosen file; nothing when the user cancels.
  virtual std::optional<std::wstring> Open_File(HWND owner, const File_Request& request) = 0;
  // The chosen folder as the system gives it; empty text when cancelled.
  virtual std::wstring Browse_Folder(HWND owner, const std::wstring& title) = 0;
  // The button the user pressed (IDOK, IDYES, ...).
  virtual int Message_Box(HWND owner, const std::wstring& text, const std::wstring& caption,
                          UINT style) = 0;
  // Hands an address or a folder to the shell's "open"; the result is not looked at.
  virtual void Open_With_Shell(HWND owner, const std::wstring& target) = 0;
};

// The system's open-file dialog, browse-for-folder dialog, message box and shell.
std::unique_ptr<Dialogs> Make_System_Dialogs();

// A "description|pattern|..." filter in the form the open-file dialog takes:
// each part ended by a zero character, the whole by a second one. A text of
// one part only serves as both description and pattern.
std::wstring Dialog_Filter_Of(std::wstring_view bar_separated);

}  // namespace tivolda
