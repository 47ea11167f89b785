// Files as the engine's hosts use them: a movie mapped into memory (its
// pages read from the file as they are touched, nothing copied), a
// compressed movie's body kept in a mapped temporary file, a folder made,
// a file opened for writing. Paths are UTF-8; Windows also takes
// its own wide paths. POSIX and Win32 implementations.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "movie.hpp"
#include "movie_reader.hpp"

namespace tivolda::flash {

// Files larger than this are not mapped (a 32-bit process has room for
// far less than its address space).
constexpr std::uint64_t kMaxMappedFile = std::uint64_t{1} << 30;

// The file's bytes, or null with the reason in `error`.
std::shared_ptr<const Bytes> Map_File(const std::string& path, std::string& error);
#ifdef _WIN32
std::shared_ptr<const Bytes> Map_File(const std::wstring& path, std::string& error);
#endif

// Compressed movies' bodies of at least `at_least` bytes inflated into a
// temporary file that is mapped (and goes when the movie does), so that a
// large movie does not stay in memory; smaller ones, or when no temporary
// file can be made, in memory.
Body_Store_Factory Temporary_File_Bodies(std::size_t at_least);

// Makes the folder unless it is there; false when it cannot be made.
bool Make_Folder(const std::string& path);

struct File_Closer {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using Output_File = std::unique_ptr<std::FILE, File_Closer>;
// The file, made or emptied, to write bytes into; null when it cannot be.
Output_File Open_For_Writing(const std::string& path);

}  // namespace tivolda::flash
