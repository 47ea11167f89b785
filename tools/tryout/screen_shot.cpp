#include "screen_shot.hpp"

#include <windows.h>

#include <cstdint>
#include <string>

#include "handles.hpp"
#include "whole_file.hpp"

namespace tryout {

bool Save_Screen_Shot(const std::wstring& bmp_path) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  if (width <= 0 || height <= 0) return false;
  const tivolda::Window_Dc screen(nullptr, GetDC(nullptr));
  if (!screen) return false;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;  // bottom-up, as BMP files store rows
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  void* bits = nullptr;
  const tivolda::Unique_Bitmap bitmap(CreateDIBSection(screen.get(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                                       nullptr, 0));
  const tivolda::Unique_Memory_Dc memory(CreateCompatibleDC(screen.get()));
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
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
  bytes.append(static_cast<const char*>(bits), header.biSizeImage);
  return tivolda::Write_File(bmp_path, bytes);
}

}  // namespace tryout
