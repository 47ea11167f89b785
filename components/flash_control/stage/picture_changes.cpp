// The difference of two pictures' records, as rectangles (see picture_changes.hpp).
#include "picture_changes.hpp"

#include <algorithm>
#include <unordered_map>

namespace tivolda::flash {

namespace {

// Rectangles closer than this are joined: one larger rectangle costs less
// than the rows of two.
constexpr int kNear = 8;

double Area(const Pixel_Rect& r) { return r.empty() ? 0 : double(r.x1 - r.x0) * double(r.y1 - r.y0); }

bool Near(const Pixel_Rect& a, const Pixel_Rect& b) {
  return a.x0 <= b.x1 + kNear && b.x0 <= a.x1 + kNear && a.y0 <= b.y1 + kNear && b.y0 <= a.y1 + kNear;
}

}  // namespace

Pixel_Rect Union(const Pixel_Rect& a, const Pixel_Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

void Join_Rects(std::vector<Pixel_Rect>& rects, std::size_t most) {
  rects.erase(std::remove_if(rects.begin(), rects.end(), [](const Pixel_Rect& r) { return r.empty(); }), rects.end());
  if (rects.size() > 64) {
    // Too many to pair up: their bounds.
    Pixel_Rect all;
    for (const Pixel_Rect& r : rects) all = Union(all, r);
    rects.assign(1, all);
    return;
  }
  // Near ones first, then the pair whose union adds the least.
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < rects.size() && !joined; ++i)
      for (std::size_t j = i + 1; j < rects.size() && !joined; ++j)
        if (Near(rects[i], rects[j])) {
          rects[i] = Union(rects[i], rects[j]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
        }
  }
  while (rects.size() > most) {
    std::size_t bi = 0, bj = 1;
    double least = 1e300;
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const double added = Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
        if (added < least) least = added, bi = i, bj = j;
      }
    rects[bi] = Union(rects[bi], rects[bj]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
  }
}

std::vector<Pixel_Rect> Picture_Changes(const std::vector<Drawn_Record>& before, const std::vector<Drawn_Record>& after,
                                        const Pixel_Rect& clip) {
  std::unordered_map<std::uint64_t, std::size_t> old_at;
  old_at.reserve(before.size());
  for (std::size_t i = 0; i < before.size(); ++i) old_at.emplace(before[i].serial, i);
  std::vector<Pixel_Rect> rects;
  std::vector<bool> kept(before.size(), false);
  // The records in both, in each picture's order: where the orders differ,
  // what overlaps may now lie the other way round.
  std::vector<std::size_t> common_old, common_new;
  for (std::size_t n = 0; n < after.size(); ++n) {
    const Drawn_Record& r = after[n];
    const auto found = old_at.find(r.serial);
    if (found == old_at.end()) {
      rects.push_back(r.box);
      continue;
    }
    const Drawn_Record& o = before[found->second];
    kept[found->second] = true;
    common_old.push_back(found->second);
    common_new.push_back(found->second);
    if (o.print != r.print || o.box.x0 != r.box.x0 || o.box.y0 != r.box.y0 || o.box.x1 != r.box.x1 ||
        o.box.y1 != r.box.y1) {
      rects.push_back(o.box);
      rects.push_back(r.box);
    }
  }
  for (std::size_t i = 0; i < before.size(); ++i)
    if (!kept[i]) rects.push_back(before[i].box);
  std::sort(common_old.begin(), common_old.end());
  for (std::size_t k = 0; k < common_old.size(); ++k)
    if (common_old[k] != common_new[k]) {
      rects.push_back(before[common_old[k]].box);
      rects.push_back(before[common_new[k]].box);
    }
  for (Pixel_Rect& r : rects) r = r.Intersect(clip);
  Join_Rects(rects, kMaxChangeRects);
  return rects;
}

}  // namespace tivolda::flash
