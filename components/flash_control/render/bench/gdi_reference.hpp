// GDI's Polygon as the reference filler of the benchmark (Windows tree):
// polygons filled into a 32-bit DIB section with a solid brush and no pen.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geometry.hpp"

namespace tivolda::flash::bench {

class Gdi_Reference {
 public:
  Gdi_Reference(int width, int height);
  ~Gdi_Reference();
  Gdi_Reference(const Gdi_Reference&) = delete;
  Gdi_Reference& operator=(const Gdi_Reference&) = delete;
  bool ok() const;
  // The polygons to fill (device pixels, rounded for GDI) in their colours (straight RGB).
  void Set(const std::vector<std::vector<Point>>& polygons, const std::vector<Rgba>& colors);
  // Fills them, then waits for GDI to finish.
  void Fill();

 private:
  struct Handles;
  std::unique_ptr<Handles> h_;
};

}  // namespace tivolda::flash::bench
