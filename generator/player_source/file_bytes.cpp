#include "file_bytes.hpp"

#include <cstdio>
#include <memory>

namespace tivolda {
namespace {

struct File_Closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, File_Closer>;

bool write_all(const std::string& path, const char* mode, std::string_view bytes) {
  std::FILE* raw = std::fopen(path.c_str(), mode);
  if (raw == nullptr) return false;
  File file(raw);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  return std::fclose(file.release()) == 0 && written;
}

}  // namespace

bool Write_File_Bytes(const std::string& path, std::string_view bytes) {
  return write_all(path, "wb", bytes);
}

bool Append_File_Bytes(const std::string& path, std::string_view bytes) {
  // "r+b" refuses to create a missing file; appending needs the file there.
  std::FILE* raw = std::fopen(path.c_str(), "r+b");
  if (raw == nullptr) return false;
  File file(raw);
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  return std::fclose(file.release()) == 0 && written;
}

bool File_Exists(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  return file != nullptr;
}

}  // namespace tivolda
