#include "read_skin_file.hpp"

#include <windows.h>

#include <string>

namespace tivolda::skins {

Skin_Parse Read_Skin_File(const char* path) {
  if (!path || !*path) return {std::nullopt, "no skin file named"};
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {std::nullopt, std::string("cannot open ") + path};
  std::string text;
  LARGE_INTEGER size{};
  bool read = GetFileSizeEx(file, &size) && size.QuadPart <= static_cast<LONGLONG>(kMaxSkinTextBytes);
  if (read) {
    text.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD got = 0;
    read = text.empty() || (ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr) &&
                            got == text.size());
  }
  CloseHandle(file);
  if (!read) return {std::nullopt, std::string("cannot read ") + path};
  return Parse_Skin_Text(text);
}

}  // namespace tivolda::skins
