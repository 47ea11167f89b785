// Loading the settings page from the settings file and the registry, and
// saving it back.
#pragma once

#include <windows.h>

#include <string>

#include "generator_context.hpp"

namespace tivolda {

inline constexpr wchar_t kRegistryKey[] = L"SOFTWARE\\Korvane\\Tivolda生成器";
inline constexpr wchar_t kRegistryValue[] = L"WebSite";

// Fills the settings page: registry value, then every key in table order,
// the skin list from the skin folder and the stored skin selection.
void Load_Settings(Generator_Context& context);

// Writes every key of the page into the settings file. Tells the user
// "保存完毕" when every write succeeded, and otherwise that the settings file
// could not be written.
void Save_Settings(Generator_Context& context);

// Appends the names of the files folder\*extension (no subfolders) to the
// list box, in the order of the file system's search.
void Scan_Skin_Folder(const std::wstring& folder, const std::wstring& extension, HWND list);

// One value of the settings file as stored (no unscrambling); the default
// when the key is missing. Reads values of any length.
std::wstring Read_Ini_Value(const std::wstring& file, const char* key, const std::wstring& fallback);

}  // namespace tivolda
