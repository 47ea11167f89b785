// Files on Windows: a read-only view of a file mapping (the file may be
// read, written and deleted by others while it is mapped, as it may while
// it is open), CreateDirectoryW, _wfopen; UTF-8 paths made wide.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "files.hpp"
#include "owned_bytes.hpp"

namespace tivolda::flash {

namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

std::string Last_Error() {
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = "error " + std::to_string(code);
  if (text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, s.data(), n, nullptr, nullptr);
    LocalFree(text);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.')) s.pop_back();
    if (!s.empty()) out = s;
  }
  return out;
}

struct Handle {
  HANDLE h;
  ~Handle() {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

class Mapped_View final : public Bytes {
 public:
  Mapped_View(const void* data, std::size_t size) : data_(data), size_(size) {}
  ~Mapped_View() override { UnmapViewOfFile(data_); }
  Mapped_View(const Mapped_View&) = delete;
  Mapped_View& operator=(const Mapped_View&) = delete;
  const std::uint8_t* data() const override { return static_cast<const std::uint8_t*>(data_); }
  std::size_t size() const override { return size_; }

 private:
  const void* data_;
  std::size_t size_;
};

}  // namespace

std::shared_ptr<const Bytes> Map_File(const std::wstring& path, std::string& error) {
  const Handle file{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  LARGE_INTEGER size{};
  if (file.h == INVALID_HANDLE_VALUE || !GetFileSizeEx(file.h, &size)) {
    error = Last_Error();
    return nullptr;
  }
  if (static_cast<std::uint64_t>(size.QuadPart) > kMaxMappedFile) {
    error = "it is larger than " + std::to_string(kMaxMappedFile >> 20) + " MB";
    return nullptr;
  }
  if (size.QuadPart == 0) return std::make_shared<Owned_Bytes>(std::vector<std::uint8_t>{});
  const Handle mapping{CreateFileMappingW(file.h, nullptr, PAGE_READONLY, 0, 0, nullptr)};
  const void* view = mapping.h ? MapViewOfFile(mapping.h, FILE_MAP_READ, 0, 0, 0) : nullptr;
  if (view == nullptr) {
    error = Last_Error();
    return nullptr;
  }
  return std::make_shared<Mapped_View>(view, static_cast<std::size_t>(size.QuadPart));
}

std::shared_ptr<const Bytes> Map_File(const std::string& path, std::string& error) { return Map_File(Wide(path), error); }

bool Make_Folder(const std::string& path) {
  const std::wstring w = Wide(path);
  if (CreateDirectoryW(w.c_str(), nullptr)) return true;
  const DWORD attributes = GetFileAttributesW(w.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

Output_File Open_For_Writing(const std::string& path) { return Output_File(_wfopen(Wide(path).c_str(), L"wb")); }

}  // namespace tivolda::flash

namespace tivolda::flash {

namespace {

// The view of a temporary file, which is deleted once the view and its
// handle are gone.
class Temporary_View final : public Bytes {
 public:
  Temporary_View(HANDLE file, const void* data, std::size_t size) : file_{file}, view_(data, size) {}
  const std::uint8_t* data() const override { return view_.data(); }
  std::size_t size() const override { return view_.size(); }

 private:
  Handle file_;  // destroyed after the view: the file goes last
  Mapped_View view_;
};

// The body written into a temporary file (deleted when closed), then mapped.
class Temporary_File_Store final : public Body_Store {
 public:
  explicit Temporary_File_Store(HANDLE file) : file_(file) {}
  ~Temporary_File_Store() override {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  Temporary_File_Store(const Temporary_File_Store&) = delete;
  Temporary_File_Store& operator=(const Temporary_File_Store&) = delete;

  bool Append(const std::uint8_t* data, std::size_t size) override {
    DWORD written = 0;
    size_ += size;
    return WriteFile(file_, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
  }
  std::shared_ptr<const Bytes> Finish() override {
    if (size_ == 0) return nullptr;
    const Handle mapping{CreateFileMappingW(file_, nullptr, PAGE_READONLY, 0, 0, nullptr)};
    const void* view = mapping.h ? MapViewOfFile(mapping.h, FILE_MAP_READ, 0, 0, 0) : nullptr;
    if (view == nullptr) return nullptr;
    HANDLE file = file_;
    file_ = INVALID_HANDLE_VALUE;
    return std::make_shared<Temporary_View>(file, view, size_);
  }

 private:
  HANDLE file_;
  std::size_t size_ = 0;
};

}  // namespace

Body_Store_Factory Temporary_File_Bodies(std::size_t at_least) {
  return [at_least](std::size_t expected) -> std::unique_ptr<Body_Store> {
    if (expected < at_least) return nullptr;
    wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH, folder) == 0 || GetTempFileNameW(folder, L"swf", 0, name) == 0) return nullptr;
    const HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      DeleteFileW(name);
      return nullptr;
    }
    return std::make_unique<Temporary_File_Store>(file);
  };
}

}  // namespace tivolda::flash
