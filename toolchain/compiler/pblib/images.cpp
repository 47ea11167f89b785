// Images by number, decoded by the system from memory or a file.
#include "media_formats.hpp"
#include "picture_decoder.hpp"
#include "state.hpp"
#include "whole_file.hpp"

#include <vector>

namespace pblib {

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
  object->bitmap = Decode_With_Ole(bytes, span.size);
  if (!object->bitmap && span.format == Picture_Format::Png)
    object->bitmap = Decode_With_Gdiplus(s.gdiplus, bytes, span.size);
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
  // A file that cannot be read is caught as no bytes: the image number is freed.
  const auto bytes = tivolda::Read_File_Bytes(path);
  return Catch_Image(image, bytes ? bytes->data() : nullptr, bytes ? bytes->size() : 0, flags);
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
