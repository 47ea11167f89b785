// The GDI reference filler: a memory DC holding a top-down DIB section; one
// brush per colour, created and deleted around each polygon as a program
// drawing with GDI would.
#include "gdi_reference.hpp"

#include <windows.h>

#include <cmath>
#include <utility>

namespace tivolda::flash::bench {

struct Gdi_Reference::Handles {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old_bitmap = nullptr;
  void* bits = nullptr;
  std::vector<std::pair<std::vector<POINT>, COLORREF>> polygons;
  ~Handles() {
    if (dc != nullptr && old_bitmap != nullptr) SelectObject(dc, old_bitmap);
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (dc != nullptr) DeleteDC(dc);
  }
};

Gdi_Reference::Gdi_Reference(int width, int height) : h_(std::make_unique<Handles>()) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  h_->dc = CreateCompatibleDC(nullptr);
  h_->bitmap = CreateDIBSection(h_->dc, &info, DIB_RGB_COLORS, &h_->bits, nullptr, 0);
  if (h_->dc != nullptr && h_->bitmap != nullptr) {
    h_->old_bitmap = SelectObject(h_->dc, h_->bitmap);
    SelectObject(h_->dc, GetStockObject(NULL_PEN));
    SetPolyFillMode(h_->dc, ALTERNATE);
  }
}

Gdi_Reference::~Gdi_Reference() = default;

bool Gdi_Reference::ok() const { return h_->dc != nullptr && h_->bitmap != nullptr && h_->old_bitmap != nullptr; }

void Gdi_Reference::Set(const std::vector<std::vector<Point>>& polygons, const std::vector<Rgba>& colors) {
  h_->polygons.clear();
  for (std::size_t i = 0; i < polygons.size(); ++i) {
    std::vector<POINT> points;
    for (const Point& p : polygons[i]) points.push_back({std::lround(p.x), std::lround(p.y)});
    h_->polygons.emplace_back(std::move(points), RGB(colors[i].r, colors[i].g, colors[i].b));
  }
}

void Gdi_Reference::Fill() {
  for (const auto& [points, color] : h_->polygons) {
    HBRUSH brush = CreateSolidBrush(color);
    const HGDIOBJ old = SelectObject(h_->dc, brush);
    Polygon(h_->dc, points.data(), static_cast<int>(points.size()));
    SelectObject(h_->dc, old);
    DeleteObject(brush);
  }
  GdiFlush();
}

}  // namespace tivolda::flash::bench
