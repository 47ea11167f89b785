// Images decoded by the system (OleLoadPicture) from memory or a file.
#include "media_formats.hpp"
#include "state.hpp"

#include <olectl.h>

#include <cstring>
#include <vector>

namespace pblib {
namespace {

// The decoder reads from a stream over a copy of the picture's own bytes.
Unique_Bitmap Decode(const std::uint8_t* bytes, std::size_t size) {
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (memory == nullptr) return nullptr;
  if (void* p = GlobalLock(memory)) {
    std::memcpy(p, bytes, size);
    GlobalUnlock(memory);
  }
  Com_Ptr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, stream.Put()))) {
    GlobalFree(memory);
    return nullptr;
  }
  Com_Ptr<IPicture> picture;
  SHORT type = PICTYPE_UNINITIALIZED;
  OLE_HANDLE handle = 0;
  if (FAILED(OleLoadPicture(stream.Get(), static_cast<LONG>(size), FALSE, IID_IPicture, picture.Put_Void())) ||
      !picture || FAILED(picture->get_Type(&type)) || type != PICTYPE_BITMAP || FAILED(picture->get_Handle(&handle)))
    return nullptr;
  // A bitmap of our own; the picture keeps and frees its one.
  return Unique_Bitmap(static_cast<HBITMAP>(
      CopyImage(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(handle)), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

}  // namespace

void Library::Use_JPEG_Image_Decoder() { state_->jpeg_decoder = true; }
void Library::Use_PNG_Image_Decoder() { state_->png_decoder = true; }

Number Library::Catch_Image(Number image, const void* memory, std::size_t size, Number) {
  State& s = *state_;
  s.images.Check_Number(image);
  if (image != Any) s.images.Take(image);
  const auto* bytes = static_cast<const std::uint8_t*>(memory);
  if (bytes == nullptr || size == 0) return 0;
  const Picture_Span span = Find_Picture(bytes, size);
  const bool decodable = span.format == Picture_Format::Bmp ||
                         (span.format == Picture_Format::Jpeg && s.jpeg_decoder) ||
                         (span.format == Picture_Format::Png && s.png_decoder);
  if (!decodable) return 0;
  auto object = std::make_unique<Image_Object>();
  object->bitmap = Decode(bytes, span.size);
  BITMAP info{};
  if (!object->bitmap || GetObjectW(object->bitmap.get(), sizeof info, &info) != sizeof info) return 0;
  object->width = info.bmWidth;
  object->height = info.bmHeight;
  const HBITMAP handle = object->bitmap.get();
  const Number n = s.images.Put(image, std::move(object));
  return s.Result(image, n, handle);
}

Number Library::Load_Image(Number image, const std::wstring& path, Number flags) {
  state_->images.Check_Number(image);
  const Unique_Handle file =
      Own_File(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  LARGE_INTEGER size{};
  if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || size.QuadPart > 0x7FFFFFFF) {
    if (image != Any) state_->images.Take(image);
    return 0;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
  DWORD read = 0;
  if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
  return Catch_Image(image, bytes.data(), read, flags);
}

Number Library::Image_ID(Number image) {
  return reinterpret_cast<std::intptr_t>(state_->images.Get(image).bitmap.get());
}
Number Library::Is_Image(Number image) const { return state_->images.Find(image) != nullptr; }
void Library::Free_Image(Number image) {
  state_->images.Get(image);
  state_->images.Take(image);
}
Number Library::Image_Width(Number image) { return state_->images.Get(image).width; }
Number Library::Image_Height(Number image) { return state_->images.Get(image).height; }

}  // namespace pblib
