// Files by their UTF-16 paths, read into memory or written in one piece,
// appended to, and their size.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "handles.hpp"

namespace tivolda {

// The most one block of a 32-bit program's memory can hold.
inline constexpr std::uint64_t kMaxReadBytes = 0x7FFFFFFF;

// How a file is read.
struct File_Reading {
  // A file longer than this is not read at all.
  std::uint64_t max_bytes = kMaxReadBytes;
  // Whether others may go on writing, renaming or deleting the file while it
  // is read (logs, traces, a movie being replaced); otherwise they may only
  // read it too.
  bool others_may_write = false;
};

// An existing file opened for reading as `how` says; empty when it cannot be.
Unique_Handle Open_For_Reading(const std::wstring& path, const File_Reading& how = {});

// The whole file; nothing when it cannot be opened or read, or is longer
// than `how` allows. An empty file gives an empty text.
std::optional<std::string> Read_File(const std::wstring& path, const File_Reading& how = {});
std::optional<std::vector<std::uint8_t>> Read_File_Bytes(const std::wstring& path, const File_Reading& how = {});

// Creates the file or empties an existing one (no one else may open it
// meanwhile), then writes every byte; false when any of that fails.
bool Write_File(const std::wstring& path, std::string_view bytes);
bool Write_File(const std::wstring& path, const std::uint8_t* bytes, std::size_t size);
// Every byte into an open file, at its file pointer.
bool Write_All(HANDLE file, const void* bytes, std::size_t size);
// The bytes at the end of the file, made when it is missing, in one write:
// several programs may append to one file (a log, a trace) this way.
bool Append_File(const std::wstring& path, std::string_view bytes);

// The size of a file, or nothing when there is no such file (or it is a folder).
std::optional<std::uint64_t> File_Size(const std::wstring& path);

}  // namespace tivolda
