#include "whole_file.hpp"

#include <algorithm>

namespace tivolda {
namespace {

// ReadFile and WriteFile move at most this much in one call.
constexpr std::size_t kPiece = 1u << 24;

template <typename Bytes>
std::optional<Bytes> read_whole(const std::wstring& path, const File_Reading& how) {
  const Unique_Handle file = Open_For_Reading(path, how);
  LARGE_INTEGER size{};
  if (!file || !GetFileSizeEx(file.get(), &size) || static_cast<std::uint64_t>(size.QuadPart) > how.max_bytes)
    return std::nullopt;
  // As long as it was when opened; a file that others shorten meanwhile
  // gives what it still had.
  Bytes bytes(static_cast<std::size_t>(size.QuadPart), typename Bytes::value_type{});
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min(bytes.size() - done, kPiece));
    if (!ReadFile(file.get(), bytes.data() + done, want, &got, nullptr)) return std::nullopt;
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace

Unique_Handle Open_For_Reading(const std::wstring& path, const File_Reading& how) {
  const DWORD share = how.others_may_write ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : FILE_SHARE_READ;
  return Unique_Handle(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

std::optional<std::string> Read_File(const std::wstring& path, const File_Reading& how) {
  return read_whole<std::string>(path, how);
}

std::optional<std::vector<std::uint8_t>> Read_File_Bytes(const std::wstring& path, const File_Reading& how) {
  return read_whole<std::vector<std::uint8_t>>(path, how);
}

bool Write_All(HANDLE file, const void* bytes, std::size_t size) {
  const auto* from = static_cast<const std::uint8_t*>(bytes);
  for (std::size_t done = 0; done < size;) {
    DWORD wrote = 0;
    const DWORD want = static_cast<DWORD>(std::min(size - done, kPiece));
    if (!WriteFile(file, from + done, want, &wrote, nullptr) || wrote == 0) return false;
    done += wrote;
  }
  return true;
}

bool Write_File(const std::wstring& path, const std::uint8_t* bytes, std::size_t size) {
  const Unique_Handle file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file && Write_All(file.get(), bytes, size);
}

bool Write_File(const std::wstring& path, std::string_view bytes) {
  return Write_File(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

bool Append_File(const std::wstring& path, std::string_view bytes) {
  const Unique_Handle file(CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  return file && Write_All(file.get(), bytes.data(), bytes.size());
}

std::optional<std::uint64_t> File_Size(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  return static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

}  // namespace tivolda
