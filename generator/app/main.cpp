// Program entry of the generator: the main window and its message loop.
#include <windows.h>
#include <ole2.h>

#include <vector>

#include "dialogs.hpp"
#include "main_window.hpp"

namespace {

// The folder of this program file, without a trailing backslash.
std::wstring run_folder() {
  std::vector<wchar_t> path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  std::wstring folder(path.data(), length);
  const size_t slash = folder.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  OleInitialize(nullptr);
  {
    const auto dialogs = tivolda::Make_System_Dialogs();
    tivolda::Main_Window_Options options;
    options.instance = instance;
    options.run_folder = run_folder();
    const auto main = tivolda::Main_Window::Create(options, *dialogs);
    if (main) {
      ShowWindow(main->Window(), show);
      UpdateWindow(main->Window());
      tivolda::Run_Message_Loop();
    }
  }
  OleUninitialize();
  return 0;
}
