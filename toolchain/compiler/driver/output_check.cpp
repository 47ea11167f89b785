#include "output_check.hpp"

#include "ansi_text.hpp"
#include "handles.hpp"
#include "output_rules.hpp"

#include <windows.h>

namespace pbc::win {
namespace {

struct File_Identity {
  DWORD volume = 0, high = 0, low = 0;
  bool operator==(const File_Identity& o) const { return volume == o.volume && high == o.high && low == o.low; }
};

// The same file, whatever path names it (case, short names, links).
std::optional<File_Identity> Identity_Of(const std::wstring& path) {
  const tivolda::Unique_Handle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
  return File_Identity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::wstring Full_Path(const std::wstring& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD got = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  full.resize(got < size ? got : 0);
  return full.empty() ? path : full;
}

std::string Quoted(const std::wstring& path) { return "\"" + tivolda::To_Ansi(path) + "\""; }

}  // namespace

std::optional<std::string> Refuse_Output(const std::wstring& exe, const std::vector<std::wstring>& inputs) {
  if (Names_A_Device(exe)) return "The program file " + Quoted(exe) + " names a device, not a file.";
  const std::wstring full = Full_Path(exe);
  const DWORD attributes = GetFileAttributesW(full.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return "The program file " + Quoted(full) + " is a folder.";
  const std::size_t slash = full.find_last_of(L"\\/");
  if (slash != std::wstring::npos) {
    const std::wstring folder = full.substr(0, slash + 1);
    const DWORD folder_attributes = GetFileAttributesW(folder.c_str());
    if (folder_attributes == INVALID_FILE_ATTRIBUTES || (folder_attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      return "Can't create the executable file " + Quoted(full) + ": the folder " + Quoted(folder) + " doesn't exist.";
  }
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;  // a new file can't be one the compile reads
  const auto target = Identity_Of(full);
  for (const std::wstring& input : inputs) {
    if (input.empty()) continue;
    const auto id = Identity_Of(input);
    if ((target && id && *target == *id) || _wcsicmp(Full_Path(input).c_str(), full.c_str()) == 0)
      return "The program file " + Quoted(full) + " is a file this compile reads (" + Quoted(Full_Path(input)) +
             "): it would be overwritten.";
  }
  return std::nullopt;
}

}  // namespace pbc::win
