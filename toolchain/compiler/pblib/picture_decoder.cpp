// The system's picture decoders: OleLoadPicture, and GDI+ for PNG.
#include "picture_decoder.hpp"

#include <olectl.h>

#include <cstring>

namespace pblib {
namespace {

// GDI+'s flat interface, as far as it is used here.
struct Gdiplus_Startup_Input {
  UINT32 version = 1;
  void* debug_event_callback = nullptr;
  BOOL suppress_background_thread = FALSE;
  BOOL suppress_external_codecs = FALSE;
};
using Startup_Function = int(WINAPI*)(ULONG_PTR*, const Gdiplus_Startup_Input*, void*);
using Shutdown_Function = void(WINAPI*)(ULONG_PTR);
using From_Stream_Function = int(WINAPI*)(IStream*, void**);
using To_Bitmap_Function = int(WINAPI*)(void*, HBITMAP*, DWORD);
using Dispose_Function = int(WINAPI*)(void*);

// A stream over a copy of the picture's own bytes.
Com_Ptr<IStream> Memory_Stream(const std::uint8_t* bytes, std::size_t size) {
  Com_Ptr<IStream> stream;
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (memory == nullptr) return stream;
  if (void* p = GlobalLock(memory)) {
    std::memcpy(p, bytes, size);
    GlobalUnlock(memory);
  }
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, stream.out()))) GlobalFree(memory);
  return stream;
}

}  // namespace

Unique_Bitmap Decode_With_Gdiplus(Gdiplus_Session& gdiplus, const std::uint8_t* bytes, std::size_t size) {
  if (!gdiplus.Start()) return nullptr;
  const HMODULE m = gdiplus.module.get();
  const auto from_stream = Module_Function<From_Stream_Function>(m, "GdipCreateBitmapFromStream");
  const auto to_bitmap = Module_Function<To_Bitmap_Function>(m, "GdipCreateHBITMAPFromBitmap");
  const auto dispose = Module_Function<Dispose_Function>(m, "GdipDisposeImage");
  Com_Ptr<IStream> stream = Memory_Stream(bytes, size);
  void* image = nullptr;
  if (!from_stream || !to_bitmap || !dispose || !stream || from_stream(stream.get(), &image) != 0 || !image)
    return nullptr;
  const COLORREF back = GetSysColor(COLOR_BTNFACE);
  const DWORD argb = 0xFF000000u | (DWORD{GetRValue(back)} << 16) | (DWORD{GetGValue(back)} << 8) | GetBValue(back);
  HBITMAP bitmap = nullptr;
  if (to_bitmap(image, &bitmap, argb) != 0) bitmap = nullptr;
  dispose(image);
  return Unique_Bitmap(bitmap);
}

Unique_Bitmap Decode_With_Ole(const std::uint8_t* bytes, std::size_t size) {
  Com_Ptr<IStream> stream = Memory_Stream(bytes, size);
  if (!stream) return nullptr;
  Com_Ptr<IPicture> picture;
  SHORT type = PICTYPE_UNINITIALIZED;
  OLE_HANDLE handle = 0;
  if (FAILED(OleLoadPicture(stream.get(), static_cast<LONG>(size), FALSE, IID_IPicture, picture.out_void())) ||
      !picture || FAILED(picture->get_Type(&type)) || type != PICTYPE_BITMAP || FAILED(picture->get_Handle(&handle)))
    return nullptr;
  // A bitmap of our own; the picture keeps and frees its one.
  return Unique_Bitmap(static_cast<HBITMAP>(
      CopyImage(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(handle)), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

bool Gdiplus_Session::Start() {
  if (token != 0) return true;
  if (!module) module.reset(LoadLibraryW(L"gdiplus.dll"));
  const auto startup = module ? Module_Function<Startup_Function>(module.get(), "GdiplusStartup") : nullptr;
  const Gdiplus_Startup_Input input;
  if (startup == nullptr || startup(&token, &input, nullptr) != 0) token = 0;
  return token != 0;
}

Gdiplus_Session::~Gdiplus_Session() {
  if (token == 0) return;
  if (const auto shutdown = Module_Function<Shutdown_Function>(module.get(), "GdiplusShutdown")) shutdown(token);
}

}  // namespace pblib
