// Face selection and the glyphs, advances, kerning and line metrics of
// embedded and device faces.
#include "glyph_faces.hpp"

#include <cmath>
#include <vector>

namespace tivolda::flash {
namespace {

constexpr double kDeviceEm = 1024;
constexpr double kTwipsPerPixel = 20;

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// "Arial, Helvetica" names two faces, tried in order.
std::vector<std::string> Face_Names(const std::string& font) {
  std::vector<std::string> names;
  std::size_t from = 0;
  while (from <= font.size()) {
    std::size_t comma = font.find(',', from);
    if (comma == std::string::npos) comma = font.size();
    if (std::string name = Trimmed(font.substr(from, comma - from)); !name.empty()) names.push_back(std::move(name));
    from = comma + 1;
  }
  return names;
}

double Whole_Pixels(double twips) { return std::round(twips / kTwipsPerPixel) * kTwipsPerPixel; }

}  // namespace

Face::Face(const Font* embedded, Device_Fonts* device, std::string device_name, bool bold, bool italic)
    : embedded_(embedded), device_(device), device_name_(std::move(device_name)), bold_(bold), italic_(italic) {
  if (embedded_ != nullptr) {
    for (std::size_t i = embedded_->glyphs.size(); i-- > 0;) glyph_of_code_[embedded_->glyphs[i].code] = i;
    for (const flash::Kerning& k : embedded_->kerning) kerning_[(std::uint32_t{k.left} << 16) | k.right] = k.adjust;
  } else if (device_ != nullptr) {
    device_metrics_ = device_->Metrics(device_name_, bold_, italic_);
  }
}

Glyph_Use Face::Glyph(char32_t ch, double size) const {
  Glyph_Use use;
  if (embedded_ != nullptr) {
    const auto it = ch <= 0xFFFF ? glyph_of_code_.find(static_cast<std::uint16_t>(ch)) : glyph_of_code_.end();
    if (it == glyph_of_code_.end()) return use;
    const flash::Glyph& glyph = embedded_->glyphs[it->second];
    use.scale = size / embedded_->em();
    double advance = glyph.advance;
    if (!embedded_->has_layout)
      advance = glyph.outline.paths.empty() ? embedded_->em() / 4 : std::max(0, glyph.outline.edge_bounds.x_max);
    use.advance = advance * use.scale;
    if (!glyph.outline.paths.empty()) use.shape = &glyph.outline;
    return use;
  }
  if (device_ == nullptr) return use;
  const Device_Glyph* glyph = device_->Glyph(device_name_, bold_, italic_, ch);
  if (glyph == nullptr) return use;
  use.scale = size / kDeviceEm;
  use.advance = glyph->advance * use.scale;
  if (glyph->outline && !glyph->outline->paths.empty()) {
    use.owner = glyph->outline;
    use.shape = use.owner.get();
  }
  return use;
}

Line_Metrics Face::Metrics(double size) const {
  if (embedded_ != nullptr) {
    if (!embedded_->has_layout) return {0.8 * size, 0.2 * size};
    return {embedded_->ascent * size / embedded_->em(), embedded_->descent * size / embedded_->em()};
  }
  return {Whole_Pixels(device_metrics_.ascent * size / kDeviceEm),
          Whole_Pixels(device_metrics_.descent * size / kDeviceEm)};
}

double Face::Kerning(char32_t left, char32_t right, double size) const {
  if (embedded_ == nullptr || kerning_.empty() || left > 0xFFFF || right > 0xFFFF) return 0;
  const auto it = kerning_.find((static_cast<std::uint32_t>(left) << 16) | static_cast<std::uint32_t>(right));
  return it == kerning_.end() ? 0 : it->second * size / embedded_->em();
}

const Font* Glyph_Faces::Embedded_For(const Text_Format& format) const {
  if (!use_outlines_) return nullptr;
  if (fonts_.by_name) {
    for (const std::string& name : Face_Names(format.font)) {
      const Font* font = fonts_.by_name(name, format.bold, format.italic);
      if (font != nullptr && !font->glyphs.empty()) return font;
    }
  }
  if (format.font_id && fonts_.by_id) {
    const Font* own = fonts_.by_id(*format.font_id);
    if (own != nullptr && !own->glyphs.empty()) return own;
  }
  return nullptr;
}

const Face& Glyph_Faces::Face_For(const Text_Format& format) {
  auto key = std::make_tuple(format.font, format.font_id, format.bold, format.italic);
  auto it = faces_.find(key);
  if (it == faces_.end()) {
    const Font* embedded = Embedded_For(format);
    const std::vector<std::string> names = Face_Names(format.font);
    auto face = std::make_unique<Face>(embedded, device_, names.empty() ? std::string("_sans") : names.front(),
                                       format.bold, format.italic);
    it = faces_.emplace(std::move(key), std::move(face)).first;
  }
  return *it->second;
}

}  // namespace tivolda::flash
