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

std::optional<std::string> Read_File_Bytes(const std::string& path) {
  const File file(std::fopen(path.c_str(), "rb"));
  if (file == nullptr) return std::nullopt;
  std::string bytes;
  char block[65536];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) bytes.append(block, got);
  if (std::ferror(file.get())) return std::nullopt;
  return bytes;
}

std::string Read_First_Line(const std::string& path) {
  const File file(std::fopen(path.c_str(), "rb"));
  std::string line;
  if (file == nullptr) return line;
  for (int c; (c = std::getc(file.get())) != EOF && c != '\n' && c != '\r';) line += static_cast<char>(c);
  return line;
}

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
