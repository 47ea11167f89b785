#include "picture.hpp"

#include <ole2.h>
#include <olectl.h>

#include <cstring>

namespace tivolda {

Unique_Bitmap Decode_Picture(std::string_view bytes) {
  if (bytes.empty()) return {};
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!memory) return {};
  void* target = GlobalLock(memory);
  if (!target) {
    GlobalFree(memory);
    return {};
  }
  std::memcpy(target, bytes.data(), bytes.size());
  GlobalUnlock(memory);

  Com_Ptr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, stream.out()))) {
    GlobalFree(memory);
    return {};
  }
  Com_Ptr<IPicture> picture;
  if (FAILED(OleLoadPicture(stream.get(), static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                            reinterpret_cast<void**>(picture.out()))))
    return {};
  SHORT type = PICTYPE_UNINITIALIZED;
  OLE_HANDLE handle = 0;
  if (FAILED(picture->get_Type(&type)) || type != PICTYPE_BITMAP ||
      FAILED(picture->get_Handle(&handle)))
    return {};
  // The picture owns its bitmap; keep a copy of our own.
  HANDLE copy = CopyImage(reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle)), IMAGE_BITMAP, 0,
                          0, LR_CREATEDIBSECTION);
  return Unique_Bitmap(static_cast<HBITMAP>(copy));
}

std::string_view Resource_Bytes(HMODULE module, int id) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) return {};
  const void* data = LockResource(loaded);
  if (!data) return {};
  return std::string_view(static_cast<const char*>(data), SizeofResource(module, found));
}

}  // namespace tivolda
