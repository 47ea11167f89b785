// Files by number, and the file commands that take a path.
#include "pb_values.hpp"
#include "state.hpp"

#include <algorithm>
#include <string>

namespace pblib {
namespace {

Number Open(Library::State& s, Number file, const std::wstring& path, DWORD access, DWORD share, DWORD disposition) {
  s.files.Check_Number(file);
  if (file != Any) s.files.Take(file);
  auto object = std::make_unique<File_Object>();
  object->handle = Unique_Handle(CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!object->handle) return 0;
  const HANDLE handle = object->handle.get();
  const Number n = s.files.Put(file, std::move(object));
  return s.Result(file, n, handle);
}

std::string Encode(const std::wstring& text, Number format) {
  if (format == pb::kPB_Unicode)
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
  const UINT code_page = format == pb::kPB_Ascii ? CP_ACP : CP_UTF8;
  const int size = WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(std::max(size, 0)), '\0');
  if (size > 0)
    WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), &bytes[0], size, nullptr, nullptr);
  return bytes;
}

std::wstring Decode(const std::string& bytes, Number format) {
  if (format == pb::kPB_Unicode)
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  const UINT code_page = format == pb::kPB_Ascii ? CP_ACP : CP_UTF8;
  const int size = MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(std::max(size, 0)), L'\0');
  if (size > 0) MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], size);
  return text;
}

LONGLONG Position(HANDLE file) {
  LARGE_INTEGER zero{}, now{};
  SetFilePointerEx(file, zero, &now, FILE_CURRENT);
  return now.QuadPart;
}

}  // namespace

Number Library::Create_File(Number file, const std::wstring& path, Number) {
  return Open(*state_, file, path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
}

Number Library::Open_File(Number file, const std::wstring& path, Number) {
  return Open(*state_, file, path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
}

Number Library::Read_File(Number file, const std::wstring& path, Number) {
  return Open(*state_, file, path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
}

void Library::Close_File(Number file) {
  state_->files.Get(file);
  state_->files.Take(file);
}

Number Library::Is_File(Number file) const { return state_->files.Find(file) != nullptr; }

Number Library::Write_Data(Number file, const void* memory, std::size_t size) {
  const HANDLE handle = state_->files.Get(file).handle.get();
  const auto* bytes = static_cast<const char*>(memory);
  std::size_t done = 0;
  while (done < size) {
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 24));
    DWORD wrote = 0;
    if (!WriteFile(handle, bytes + done, part, &wrote, nullptr) || wrote == 0) break;
    done += wrote;
  }
  return static_cast<Number>(done);
}

Number Library::Read_Data(Number file, void* memory, std::size_t size) {
  const HANDLE handle = state_->files.Get(file).handle.get();
  auto* bytes = static_cast<char*>(memory);
  std::size_t done = 0;
  while (done < size) {
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 24));
    DWORD read = 0;
    if (!ReadFile(handle, bytes + done, part, &read, nullptr) || read == 0) break;
    done += read;
  }
  return static_cast<Number>(done);
}

Number Library::Write_String(Number file, const std::wstring& text, Number format) {
  const std::string bytes = Encode(text, format);
  return Write_Data(file, bytes.data(), bytes.size()) == static_cast<Number>(bytes.size());
}

Number Library::Write_String_N(Number file, const std::wstring& text, Number format) {
  return Write_String(file, text + L"\r\n", format);
}

// One line: up to CR, LF or CR LF (not included), or the end of the file.
std::wstring Library::Read_String(Number file, Number format, Number length) {
  const HANDLE handle = state_->files.Get(file).handle.get();
  const std::size_t unit = format == pb::kPB_Unicode ? 2 : 1;
  std::string bytes;
  char buffer[512];
  bool done = false;
  while (!done && (length < 0 || bytes.size() / unit < static_cast<std::size_t>(length))) {
    const LONGLONG start = Position(handle);
    DWORD read = 0;
    if (!ReadFile(handle, buffer, sizeof buffer, &read, nullptr) || read < unit) break;
    std::size_t i = 0;
    for (; i + unit <= read; i += unit) {
      const unsigned c = unit == 2 ? static_cast<unsigned char>(buffer[i]) | (static_cast<unsigned char>(buffer[i + 1]) << 8)
                                   : static_cast<unsigned char>(buffer[i]);
      if (c == '\r' || c == '\n') {
        done = true;
        i += unit;
        if (c == '\r' && i + unit <= read && buffer[i] == '\n' && (unit == 1 || buffer[i + 1] == 0)) i += unit;
        break;
      }
      if (length >= 0 && bytes.size() / unit >= static_cast<std::size_t>(length)) {
        done = true;
        break;
      }
      bytes.append(buffer + i, unit);
    }
    LARGE_INTEGER to{};
    to.QuadPart = start + static_cast<LONGLONG>(i);
    SetFilePointerEx(handle, to, nullptr, FILE_BEGIN);
    if (i == 0 && !done) break;
  }
  return Decode(bytes, format);
}

Number Library::Eof(Number file) {
  const HANDLE handle = state_->files.Get(file).handle.get();
  LARGE_INTEGER size{};
  GetFileSizeEx(handle, &size);
  return Position(handle) >= size.QuadPart;
}

Number Library::Lof(Number file) {
  LARGE_INTEGER size{};
  GetFileSizeEx(state_->files.Get(file).handle.get(), &size);
  return size.QuadPart;
}

Number Library::File_Size(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -2;
  return static_cast<Number>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

Number Library::Delete_File(const std::wstring& path, Number) { return DeleteFileW(path.c_str()) != 0; }

Number Library::Copy_File(const std::wstring& source, const std::wstring& destination) {
  return CopyFileW(source.c_str(), destination.c_str(), FALSE) != 0;
}

std::wstring Library::Get_Temporary_Directory() {
  wchar_t buffer[MAX_PATH + 2];
  const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  std::wstring path(buffer, n <= MAX_PATH + 1 ? n : 0);
  if (path.empty() || path.back() != L'\\') path += L'\\';
  return path;
}

}  // namespace pblib
