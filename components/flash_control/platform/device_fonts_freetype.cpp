// Device fonts of the native tree: FreeType over Debian's font packages.
// Four faces stand in for every name: Liberation Sans, Serif and Mono
// (metric-compatible with Arial, Times New Roman and Courier New, the faces
// Adobe's player uses on Windows) and WenQuanYi Micro Hei for Chinese, which
// also serves every character the chosen face lacks; DejaVu stands in when a
// Liberation file is missing. A style without a file of its own is made
// from the regular face (emboldened, slanted). Metrics are the faces'
// Windows ascent and descent, as GDI reports them.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <array>
#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include "device_font_names.hpp"
#include "device_fonts.hpp"
#include "glyph_outline.hpp"

namespace tivolda::flash {
namespace {

constexpr double kEm = 1024;
constexpr std::size_t kMaxCachedGlyphs = 16384;
constexpr double kSyntheticBold = 1.0 / 32;   // of the em, added to each side's stroke
constexpr double kSyntheticSlant = 0.21;       // x shift per unit of height

// Candidate files per face and style (regular, bold, italic, bold italic), first found wins.
struct Face_Files {
  std::array<std::vector<const char*>, 4> styles;
  int index = 0;  // face in a collection
};

const Face_Files& Files_Of(Generic_Face face) {
  static const Face_Files kSans{{{
      {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
       "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
       "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
      {"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
       "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
       "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
      {"/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
       "/usr/share/fonts/truetype/liberation/LiberationSans-Italic.ttf",
       "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"},
      {"/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf",
       "/usr/share/fonts/truetype/liberation/LiberationSans-BoldItalic.ttf",
       "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf"},
  }}};
  static const Face_Files kSerif{{{
      {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
       "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
       "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"},
      {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf",
       "/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf",
       "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"},
      {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf",
       "/usr/share/fonts/truetype/liberation/LiberationSerif-Italic.ttf",
       "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf"},
      {"/usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf",
       "/usr/share/fonts/truetype/liberation/LiberationSerif-BoldItalic.ttf",
       "/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf"},
  }}};
  static const Face_Files kMono{{{
      {"/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
       "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
       "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
      {"/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf",
       "/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf",
       "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"},
      {"/usr/share/fonts/truetype/liberation2/LiberationMono-Italic.ttf",
       "/usr/share/fonts/truetype/liberation/LiberationMono-Italic.ttf",
       "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Oblique.ttf"},
      {"/usr/share/fonts/truetype/liberation2/LiberationMono-BoldItalic.ttf",
       "/usr/share/fonts/truetype/liberation/LiberationMono-BoldItalic.ttf",
       "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-BoldOblique.ttf"},
  }}};
  static const Face_Files kChinese{{{
      {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"}, {}, {}, {}}}};
  switch (face) {
    case Generic_Face::Serif: return kSerif;
    case Generic_Face::Mono: return kMono;
    case Generic_Face::Chinese: return kChinese;
    case Generic_Face::Sans: break;
  }
  return kSans;
}

struct Library_Deleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct Face_Deleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, Library_Deleter>;
using Face_Handle = std::unique_ptr<std::remove_pointer_t<FT_Face>, Face_Deleter>;

struct Opened_Face {
  Face_Handle face;
  bool embolden = false, slant = false;
  double scale = 0;  // font units to the em
  Device_Font_Metrics metrics;
};

int Move_To(const FT_Vector* to, void* user) {
  static_cast<Glyph_Outline_Builder*>(user)->Move_To({static_cast<double>(to->x), static_cast<double>(to->y)});
  return 0;
}
int Line_To(const FT_Vector* to, void* user) {
  static_cast<Glyph_Outline_Builder*>(user)->Line_To({static_cast<double>(to->x), static_cast<double>(to->y)});
  return 0;
}
int Conic_To(const FT_Vector* c, const FT_Vector* to, void* user) {
  static_cast<Glyph_Outline_Builder*>(user)->Quad_To({static_cast<double>(c->x), static_cast<double>(c->y)},
                                                     {static_cast<double>(to->x), static_cast<double>(to->y)});
  return 0;
}
int Cubic_To(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  static_cast<Glyph_Outline_Builder*>(user)->Cubic_To({static_cast<double>(c1->x), static_cast<double>(c1->y)},
                                                      {static_cast<double>(c2->x), static_cast<double>(c2->y)},
                                                      {static_cast<double>(to->x), static_cast<double>(to->y)});
  return 0;
}

class Freetype_Device_Fonts final : public Device_Fonts {
 public:
  Freetype_Device_Fonts() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) library_.reset(library);
  }

  const Device_Glyph* Glyph(const std::string& face, bool bold, bool italic, char32_t ch) override {
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return nullptr;
    const Generic_Face kind = Classify_Face(face);
    const auto key = std::make_tuple(kind, bold, italic, ch);
    if (const auto it = glyphs_.find(key); it != glyphs_.end()) return it->second.get();
    if (glyphs_.size() >= kMaxCachedGlyphs) glyphs_.clear();
    std::unique_ptr<Device_Glyph> glyph;
    for (const Generic_Face candidate : {kind, Generic_Face::Chinese, Generic_Face::Sans}) {
      Opened_Face* opened = Open(candidate, bold, italic);
      if (opened == nullptr) continue;
      const FT_UInt index = FT_Get_Char_Index(opened->face.get(), ch);
      if (index == 0) continue;
      glyph = Load(*opened, index);
      if (glyph) break;
    }
    const Device_Glyph* result = glyph.get();
    glyphs_.emplace(key, std::move(glyph));
    return result;
  }

  Device_Font_Metrics Metrics(const std::string& face, bool bold, bool italic) override {
    for (const Generic_Face candidate : {Classify_Face(face), Generic_Face::Sans})
      if (Opened_Face* opened = Open(candidate, bold, italic)) return opened->metrics;
    return {};
  }

 private:
  Opened_Face* Open(Generic_Face kind, bool bold, bool italic) {
    const auto key = std::make_tuple(kind, bold, italic);
    if (const auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    std::unique_ptr<Opened_Face> opened;
    if (library_) {
      const Face_Files& files = Files_Of(kind);
      const int wanted = (bold ? 1 : 0) + (italic ? 2 : 0);
      // The style's own file, else the regular one with the style made.
      for (const int style : {wanted, 0}) {
        for (const char* path : files.styles[static_cast<std::size_t>(style)]) {
          FT_Face face = nullptr;
          if (FT_New_Face(library_.get(), path, files.index, &face) != 0) continue;
          opened = std::make_unique<Opened_Face>();
          opened->face.reset(face);
          opened->embolden = bold && style == 0;
          opened->slant = italic && style == 0;
          break;
        }
        if (opened) break;
      }
    }
    if (opened) Measure(*opened);
    Opened_Face* result = opened.get();
    faces_.emplace(key, std::move(opened));
    return result;
  }

  static void Measure(Opened_Face& opened) {
    FT_Face face = opened.face.get();
    opened.scale = kEm / (face->units_per_EM > 0 ? face->units_per_EM : 2048);
    double ascent = face->ascender, descent = -face->descender;
    double leading = face->height - (face->ascender - face->descender);
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
      const double line_gap = face->height - (face->ascender - face->descender);
      leading = std::max(0.0, line_gap - ((os2->usWinAscent + os2->usWinDescent) - (face->ascender - face->descender)));
      ascent = os2->usWinAscent;
      descent = os2->usWinDescent;
    }
    opened.metrics = {ascent * opened.scale, descent * opened.scale, std::max(0.0, leading) * opened.scale};
  }

  std::unique_ptr<Device_Glyph> Load(const Opened_Face& opened, FT_UInt index) const {
    FT_Face face = opened.face.get();
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return nullptr;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
    double advance = static_cast<double>(slot->metrics.horiAdvance);
    if (opened.embolden) {
      const auto strength = static_cast<FT_Pos>(face->units_per_EM * kSyntheticBold);
      FT_Outline_EmboldenXY(&slot->outline, strength, 0);
      advance += static_cast<double>(strength);
    }
    if (opened.slant) {
      FT_Matrix shear{0x10000, static_cast<FT_Fixed>(kSyntheticSlant * 0x10000), 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
    Glyph_Outline_Builder builder(opened.scale, true);
    FT_Outline_Funcs funcs{Move_To, Line_To, Conic_To, Cubic_To, 0, 0};
    if (FT_Outline_Decompose(&slot->outline, &funcs, &builder) != 0) return nullptr;
    auto glyph = std::make_unique<Device_Glyph>();
    glyph->outline = builder.Finish();
    glyph->advance = advance * opened.scale;
    return glyph;
  }

  Library library_;
  std::map<std::tuple<Generic_Face, bool, bool>, std::unique_ptr<Opened_Face>> faces_;
  std::map<std::tuple<Generic_Face, bool, bool, char32_t>, std::unique_ptr<Device_Glyph>> glyphs_;
};

}  // namespace

std::unique_ptr<Device_Fonts> Make_Platform_Device_Fonts() { return std::make_unique<Freetype_Device_Fonts>(); }

}  // namespace tivolda::flash
