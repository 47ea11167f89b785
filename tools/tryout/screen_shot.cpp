#include "screen_shot.hpp"

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <type_traits>

namespace tryout {
namespace {

struct Screen_Dc_Release {
  void operator()(HDC dc) const { ReleaseDC(nullptr, dc); }
};
struct Memory_Dc_Delete {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
struct Bitmap_Delete {
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using Screen_Dc = std::unique_ptr<std::remove_pointer_t<HDC>, Screen_Dc_Release>;
using Memory_Dc = std::unique_ptr<std::remove_pointer_t<HDC>, Memory_Dc_Delete>;
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, Bitmap_Delete>;

}  // namespace

bool Save_Screen_Shot(const std::wstring& bmp_path) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  if (width <= 0 || height <= 0) return false;
  Screen_Dc screen(GetDC(nullptr));
  if (!screen) return false;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;  // bottom-up, as BMP files store rows
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  void* bits = nullptr;
  Bitmap bitmap(CreateDIBSection(screen.get(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                 nullptr, 0));
  Memory_Dc memory(CreateCompatibleDC(screen.get()));
  if (!bitmap || !memory) return false;
  HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
  const bool copied = BitBlt(memory.get(), 0, 0, width, height, screen.get(), 0, 0, SRCCOPY | CAPTUREBLT) != 0;
  GdiFlush();
  SelectObject(memory.get(), old);
  if (!copied) return false;

  const std::uint32_t row = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
  header.biSizeImage = row * static_cast<std::uint32_t>(height);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + header.biSizeImage;
  std::ofstream out(bmp_path.c_str(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(static_cast<const char*>(bits), header.biSizeImage);
  return static_cast<bool>(out);
}

}  // namespace tryout
