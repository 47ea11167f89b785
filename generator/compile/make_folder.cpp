/*
 * Creates a folder on disk, taking an ANSI path and calling the wide Windows functions.
 */
#include "make_folder.hpp"

#include "ansi_text.hpp"

#include <windows.h>

namespace tivolda {
namespace {

bool Is_Folder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

bool Make_Folder(const std::string& ansi_path) {
  const std::wstring path = From_Ansi(ansi_path);
  if (Is_Folder(path)) return true;
  // The second look accepts a folder that something else made since the first.
  return CreateDirectoryW(path.c_str(), nullptr) != 0 || Is_Folder(path);
}

}  // namespace tivolda
