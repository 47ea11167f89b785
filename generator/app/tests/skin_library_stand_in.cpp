// A stand-in for the interface skin library, for tests: SkinH_Attach_Ex
// writes what it was given into the skin file's name + ".called".
#include <windows.h>

#include <string>

extern "C" __declspec(dllexport) int __stdcall SkinH_Attach_Ex(const char* skin_file, const char* password) {
  const std::string record = std::string(skin_file) + "|" + password + "|";
  HANDLE file = CreateFileA((std::string(skin_file) + ".called").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD written = 0;
  WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  CloseHandle(file);
  return 1;
}
