/*
 * Gives the driver tests real files, folders and a compiler to work with. Paths are held as ANSI
 * text; the Windows calls get them converted to wide text, while the file streams take them as
 * they are. A test first makes a scratch folder, then puts the compiler in a folder below it, and
 * the scratch folder's destructor removes everything at the end. The log expected from the
 * compiler is built here as well, to be compared with what the driver shows.
 */
#include "driver_fixture.hpp"

#include "ansi_text.hpp"

#include <windows.h>

#include <fstream>
#include <thread>

namespace tivolda::testing {
namespace {

DWORD Attributes_Of(const std::string& ansi_path) {
  return GetFileAttributesW(From_Ansi(ansi_path).c_str());
}

// Deletes a folder and everything under it.
void Remove_Tree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // Each folder lists itself and its parent; following them would recurse without end or leave
      // the tree.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        Remove_Tree(path);
      } else {
        // A read-only file cannot be deleted, so its attributes are reset first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    // An open search keeps the folder in use, so it must be closed before the folder is removed.
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

std::wstring Folder_Of_This_Program() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring own(path, length);
  // Keeps the last "\", so that a file name can be added directly.
  return own.substr(0, own.rfind(L'\\') + 1);
}

}  // namespace

std::string Ansi(std::wstring_view wide) { return To_Ansi(wide); }

std::string Utf8(std::wstring_view wide) {
  const int n = static_cast<int>(wide.size());
  // The first call only measures; the second fills a string of exactly that size. Empty text gives
  // 0 bytes and an empty string.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, out.data(), bytes, nullptr, nullptr);
  return out;
}

void Write_File(const std::string& ansi_path, std::string_view bytes) {
  std::ofstream file(ansi_path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read_File(const std::string& ansi_path) {
  std::ifstream file(ansi_path, std::ios::binary);
  std::string content;
  char block[4096];
  // The last read usually fails for want of a full block but still delivers bytes, which gcount
  // reports; without that test the end of the file would be lost.
  while (file.read(block, sizeof block) || file.gcount() > 0) {
    content.append(block, static_cast<std::size_t>(file.gcount()));
  }
  return content;
}

bool File_Exists(const std::string& ansi_path) {
  const DWORD attributes = Attributes_Of(ansi_path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Folder_Exists(const std::string& ansi_path) {
  const DWORD attributes = Attributes_Of(ansi_path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void Make_Folders(const std::string& ansi_path) {
  const std::wstring path = From_Ansi(ansi_path);
  // Starting at index 3 skips the "\" of the drive: "C:\a\b" gives "C:\a" here and the whole path
  // below. Levels that exist already make the call fail, which does no harm.
  for (std::size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1)) {
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  }
  CreateDirectoryW(path.c_str(), nullptr);
}

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // The condition is tried before the clock is read, so it is tested at least once whatever the
  // limit.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

Scratch_Folder::Scratch_Folder() {
  wchar_t temp[MAX_PATH];
  const DWORD length = GetTempPathW(MAX_PATH, temp);
  std::wstring base(temp, length);
  // The process id keeps test programs running at once apart, the counter several folders of one
  // program. A name already taken makes the creation fail, and the next number is tried.
  for (unsigned n = 0;; ++n) {
    const std::wstring candidate = base + L"tivolda_driver_" + std::to_wstring(GetCurrentProcessId()) +
                                   L"_" + std::to_wstring(n);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = To_Ansi(candidate) + "\\";
      break;
    }
  }
}

Scratch_Folder::~Scratch_Folder() {
  // Remove_Tree adds its own "\", so the one at the end of the path is cut off.
  Remove_Tree(From_Ansi(path_.substr(0, path_.size() - 1)));
}

Test_Compiler::Test_Compiler(const std::string& ansi_folder) : folder_(ansi_folder) {
  Make_Folders(folder_);
  // The test double must lie beside the test program. FALSE lets the copy replace an older one.
  CopyFileW((Folder_Of_This_Program() + L"fake_pbcompiler.exe").c_str(),
            From_Ansi(folder_ + "PBCompiler.exe").c_str(), FALSE);
}

// Replaces the whole behaviour file, so earlier words no longer count.
void Test_Compiler::Behave(std::string_view words) { Write_File(folder_ + "fake_pbcompiler.txt", words); }

void Test_Compiler::Remove() { DeleteFileW(From_Ansi(folder_ + "PBCompiler.exe").c_str()); }

std::string Test_Compiler_Log(const Build_Paths& paths, const std::string& icon,
                              const std::vector<std::string>& ending) {
  // These three lines are the ones that framing drops.
  std::string log = "header 1\r\nheader 2\r\nheader 3\r\n";
  // The arguments stand in the order of the compile batch line, each on a line of its own, so a
  // path split at a blank would show.
  for (const std::string& argument : {paths.player_source, std::string("/EXE"), paths.program,
                                      std::string("/RESOURCE"), paths.resource_script,
                                      std::string("/ICON"), icon}) {
    log += "Arg: " + argument + "\r\n";
  }
  log += "Folder: " + paths.game_folder.substr(0, paths.game_folder.size() - 1) + "\r\n";
  log += "Source found: yes\r\nSource still there: yes\r\n";
  for (const std::string& line : ending) log += line + "\r\n";
  return log;
}

}  // namespace tivolda::testing
