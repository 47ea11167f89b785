// Device fonts with fixed, simple metrics, so that layout can be checked to
// the twip: em 1024; ascent 768, descent 256; advances 512 ('i' and space
// 256, 'W' and ideographs 1024); each glyph a box as wide as 3/4 of its
// advance and 512 high. U+E000 is a character no face has. The faces asked
// for are recorded.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "device_fonts.hpp"

namespace tivolda::flash::testing {

class Fake_Device_Fonts final : public Device_Fonts {
 public:
  static double Advance(char32_t ch) {
    if (ch == U'i' || ch == U' ') return 256;
    if (ch == U'W' || (ch >= 0x2E80 && ch <= 0x9FFF)) return 1024;
    return 512;
  }

  const Device_Glyph* Glyph(const std::string& face, bool bold, bool italic, char32_t ch) override {
    faces_asked.insert({face, bold, italic});
    if (ch < 0x20 || ch == 0xE000) return nullptr;
    auto& slot = glyphs_[ch];
    if (!slot) {
      slot = std::make_unique<Device_Glyph>();
      slot->advance = Advance(ch);
      auto shape = std::make_shared<Shape>();
      shape->fills.push_back(Fill_Style{});
      if (ch != U' ') {
        const double w = slot->advance * 3 / 4;
        Path path;
        path.fill0 = 1;
        const Point a{0, -512}, b{w, -512}, c{w, 0}, d{0, 0};
        path.edges = {{a, a, b}, {b, b, c}, {c, c, d}, {d, d, a}};
        shape->paths.push_back(path);
        shape->bounds = shape->edge_bounds = {0, static_cast<std::int32_t>(w), -512, 0};
      }
      slot->outline = shape;
    }
    return slot.get();
  }

  Device_Font_Metrics Metrics(const std::string& face, bool bold, bool italic) override {
    faces_asked.insert({face, bold, italic});
    return {768, 256, 0};
  }

  std::set<std::tuple<std::string, bool, bool>> faces_asked;

 private:
  std::map<char32_t, std::unique_ptr<Device_Glyph>> glyphs_;
};

}  // namespace tivolda::flash::testing
