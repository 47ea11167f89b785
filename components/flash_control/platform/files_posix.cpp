// Files on POSIX systems: mmap, mkdir, fopen.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "files.hpp"
#include "owned_bytes.hpp"

namespace tivolda::flash {

namespace {

class Mapped_Bytes final : public Bytes {
 public:
  Mapped_Bytes(void* data, std::size_t size) : data_(data), size_(size) {}
  ~Mapped_Bytes() override { munmap(data_, size_); }
  Mapped_Bytes(const Mapped_Bytes&) = delete;
  Mapped_Bytes& operator=(const Mapped_Bytes&) = delete;
  const std::uint8_t* data() const override { return static_cast<const std::uint8_t*>(data_); }
  std::size_t size() const override { return size_; }

 private:
  void* data_;
  std::size_t size_;
};

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

std::shared_ptr<const Bytes> Map_File(const std::string& path, std::string& error) {
  const Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat info {};
  if (file.fd < 0 || fstat(file.fd, &info) != 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "it is not a file";
    return nullptr;
  }
  if (static_cast<std::uint64_t>(info.st_size) > kMaxMappedFile) {
    error = "it is larger than " + std::to_string(kMaxMappedFile >> 20) + " MB";
    return nullptr;
  }
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  if (size == 0) return std::make_shared<Owned_Bytes>(std::vector<std::uint8_t>{});
  void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd, 0);
  if (data == MAP_FAILED) {
    error = std::strerror(errno);
    return nullptr;
  }
  return std::make_shared<Mapped_Bytes>(data, size);
}

bool Make_Folder(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return true;
  struct stat info {};
  return errno == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Output_File Open_For_Writing(const std::string& path) { return Output_File(std::fopen(path.c_str(), "wb")); }

}  // namespace tivolda::flash

namespace tivolda::flash {

namespace {

// The body written into an unnamed temporary file, then mapped.
class Temporary_File_Store final : public Body_Store {
 public:
  explicit Temporary_File_Store(std::FILE* file) : file_(file) {}
  bool Append(const std::uint8_t* data, std::size_t size) override {
    size_ += size;
    return std::fwrite(data, 1, size, file_.get()) == size;
  }
  std::shared_ptr<const Bytes> Finish() override {
    if (std::fflush(file_.get()) != 0 || size_ == 0) return nullptr;
    void* data = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fileno(file_.get()), 0);
    if (data == MAP_FAILED) return nullptr;
    return std::make_shared<Mapped_Bytes>(data, size_);  // the mapping outlives the file's descriptor
  }

 private:
  Output_File file_;
  std::size_t size_ = 0;
};

}  // namespace

Body_Store_Factory Temporary_File_Bodies(std::size_t at_least) {
  return [at_least](std::size_t expected) -> std::unique_ptr<Body_Store> {
    if (expected < at_least) return nullptr;
    std::FILE* file = std::tmpfile();
    if (file == nullptr) return nullptr;
    return std::make_unique<Temporary_File_Store>(file);
  };
}

}  // namespace tivolda::flash
