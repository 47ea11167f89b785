#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

#include "dialogs.hpp"

namespace tivolda {

std::wstring Dialog_Filter_Of(std::wstring_view bar_separated) {
  std::wstring parts;
  size_t count = 0;
  size_t start = 0;
  while (true) {
    const size_t bar = bar_separated.find(L'|', start);
    parts.append(bar_separated.substr(start, bar == std::wstring_view::npos ? bar : bar - start));
    parts.push_back(L'\0');
    ++count;
    if (bar == std::wstring_view::npos) break;
    start = bar + 1;
  }
  if (count == 1) parts += parts;  // description and pattern alike
  parts.push_back(L'\0');
  return parts;
}

namespace {

class System_Dialogs final : public Dialogs {
 public:
  std::optional<std::wstring> Open_File(HWND owner, const File_Request& request) override {
    std::vector<wchar_t> path(32768, L'\0');
    request.file_name.copy(path.data(), path.size() - 1);
    const std::wstring filter = Dialog_Filter_Of(request.filter);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path.data();
    ofn.nMaxFile = static_cast<DWORD>(path.size());
    ofn.lpstrTitle = request.title.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    if (!GetOpenFileNameW(&ofn)) return std::nullopt;
    return std::wstring(path.data());
  }

  std::wstring Browse_Folder(HWND owner, const std::wstring& title) override {
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (!chosen) return {};
    std::vector<wchar_t> path(MAX_PATH + 1, L'\0');
    const BOOL ok = SHGetPathFromIDListW(chosen, path.data());
    CoTaskMemFree(chosen);
    return ok ? std::wstring(path.data()) : std::wstring();
  }

  int Message_Box(HWND owner, const std::wstring& text, const std::wstring& caption,
                  UINT style) override {
    return MessageBoxW(owner, text.c_str(), caption.c_str(), style);
  }

  void Open_With_Shell(HWND owner, const std::wstring& target) override {
    ShellExecuteW(owner, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
};

}  // namespace

std::unique_ptr<Dialogs> Make_System_Dialogs() { return std::make_unique<System_Dialogs>(); }

}  // namespace tivolda
