// Device fonts of the Windows tree: GDI's own fonts, the outlines from
// GetGlyphOutlineW (GGO_NATIVE: TrueType's quadratic splines) at a 1024
// pixel em. A face the system has is used as named; the generic names are
// Arial, Times New Roman and Courier New, as in Adobe's player. A name the
// system lacks takes the first installed face of its kind (Arial's stand-ins
// are the metric-compatible Liberation and Croscore faces, which is what
// Wine has). A character the face lacks comes from the Chinese faces
// (SimSun, Microsoft YaHei, ..., WenQuanYi Micro Hei under Wine). Bold and
// italic are GDI's (its own faces, or made by GDI).
#include <windows.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "device_font_names.hpp"
#include "device_fonts.hpp"
#include "glyph_outline.hpp"

namespace tivolda::flash {
namespace {

constexpr int kEm = 1024;
constexpr std::size_t kMaxCachedGlyphs = 16384;
constexpr std::size_t kMaxOutlineBytes = 1u << 20;
const wchar_t* const kSansFaces[] = {L"Arial", L"Liberation Sans", L"Arimo", L"DejaVu Sans"};
const wchar_t* const kSerifFaces[] = {L"Times New Roman", L"Liberation Serif", L"Tinos", L"DejaVu Serif"};
const wchar_t* const kMonoFaces[] = {L"Courier New", L"Liberation Mono", L"Cousine", L"DejaVu Sans Mono"};
const wchar_t* const kChineseFaces[] = {L"SimSun", L"Microsoft YaHei", L"SimHei", L"WenQuanYi Micro Hei",
                                        L"Noto Sans CJK SC", L"Arial Unicode MS"};

struct Face_List {
  const wchar_t* const* names;
  std::size_t count;
};

template <std::size_t N>
constexpr Face_List List(const wchar_t* const (&names)[N]) {
  return {names, N};
}

Face_List Faces_Of(Generic_Face kind) {
  switch (kind) {
    case Generic_Face::Serif: return List(kSerifFaces);
    case Generic_Face::Mono: return List(kMonoFaces);
    case Generic_Face::Chinese: return List(kChineseFaces);
    case Generic_Face::Sans: break;
  }
  return List(kSansFaces);
}

int CALLBACK Note_Found(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

struct Dc_Deleter {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
struct Font_Deleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using Dc = std::unique_ptr<std::remove_pointer_t<HDC>, Dc_Deleter>;
using Font_Handle = std::unique_ptr<std::remove_pointer_t<HFONT>, Font_Deleter>;

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

double Fixed_Value(FIXED f) { return f.value + f.fract / 65536.0; }
Point Fixed_Point(const POINTFX& p) { return {Fixed_Value(p.x), Fixed_Value(p.y)}; }

// The GGO_NATIVE buffer: polygons of lines and quadratic splines, y up.
std::shared_ptr<const Shape> Outline_From(const std::vector<unsigned char>& buffer) {
  Glyph_Outline_Builder builder(1.0, true);
  std::size_t at = 0;
  while (at + sizeof(TTPOLYGONHEADER) <= buffer.size()) {
    TTPOLYGONHEADER header;
    std::memcpy(&header, buffer.data() + at, sizeof header);
    if (header.cb < sizeof header || at + header.cb > buffer.size()) break;
    const std::size_t end = at + header.cb;
    builder.Move_To(Fixed_Point(header.pfxStart));
    std::size_t c = at + sizeof header;
    while (c + offsetof(TTPOLYCURVE, apfx) <= end) {
      WORD type = 0, count = 0;
      std::memcpy(&type, buffer.data() + c + offsetof(TTPOLYCURVE, wType), sizeof type);
      std::memcpy(&count, buffer.data() + c + offsetof(TTPOLYCURVE, cpfx), sizeof count);
      const std::size_t points_at = c + offsetof(TTPOLYCURVE, apfx);
      if (points_at + count * sizeof(POINTFX) > end) break;
      std::vector<POINTFX> points(count);
      if (count > 0) std::memcpy(points.data(), buffer.data() + points_at, count * sizeof(POINTFX));
      if (type == TT_PRIM_LINE) {
        for (const POINTFX& p : points) builder.Line_To(Fixed_Point(p));
      } else if (type == TT_PRIM_QSPLINE) {
        // Every point but the last is off the curve; between two of them
        // the curve passes through their midpoint.
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
          const Point control = Fixed_Point(points[i]);
          Point to = Fixed_Point(points[i + 1]);
          if (i + 2 < points.size()) to = {(control.x + to.x) / 2, (control.y + to.y) / 2};
          builder.Quad_To(control, to);
        }
      } else if (type == TT_PRIM_CSPLINE) {
        for (std::size_t i = 0; i + 2 < points.size(); i += 3)
          builder.Cubic_To(Fixed_Point(points[i]), Fixed_Point(points[i + 1]), Fixed_Point(points[i + 2]));
      }
      c = points_at + count * sizeof(POINTFX);
    }
    at = end;
  }
  return builder.Finish();
}

struct Gdi_Face {
  Font_Handle font;
  Device_Font_Metrics metrics;
};

class Gdi_Device_Fonts final : public Device_Fonts {
 public:
  Gdi_Device_Fonts() : dc_(CreateCompatibleDC(nullptr)) {}

  const Device_Glyph* Glyph(const std::string& face, bool bold, bool italic, char32_t ch) override {
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0) || ch > 0xFFFF || !dc_) return nullptr;
    const std::wstring name = Gdi_Name(face);
    const auto key = std::make_tuple(name, bold, italic, ch);
    if (const auto it = glyphs_.find(key); it != glyphs_.end()) return it->second.get();
    if (glyphs_.size() >= kMaxCachedGlyphs) glyphs_.clear();
    std::unique_ptr<Device_Glyph> glyph = Load(name, bold, italic, static_cast<wchar_t>(ch));
    const Face_List fallbacks = List(kChineseFaces);
    for (std::size_t i = 0; i < fallbacks.count && !glyph; ++i)
      if (Installed(fallbacks.names[i])) glyph = Load(fallbacks.names[i], bold, italic, static_cast<wchar_t>(ch));
    const Device_Glyph* result = glyph.get();
    glyphs_.emplace(key, std::move(glyph));
    return result;
  }

  Device_Font_Metrics Metrics(const std::string& face, bool bold, bool italic) override {
    const Gdi_Face* f = Open(Gdi_Name(face), bold, italic);
    return f != nullptr ? f->metrics : Device_Font_Metrics{};
  }

 private:
  bool Installed(const std::wstring& name) {
    if (const auto it = installed_.find(name); it != installed_.end()) return it->second;
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(query.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(dc_.get(), &query, Note_Found, reinterpret_cast<LPARAM>(&found), 0);
    installed_.emplace(name, found);
    return found;
  }

  // The face GDI is asked for: the name when the system has it, else the
  // first installed face of its kind (or the kind's first, for GDI to match).
  std::wstring Gdi_Name(const std::string& face) {
    const auto it = resolved_.find(face);
    if (it != resolved_.end()) return it->second;
    std::vector<std::wstring> candidates;
    if (!face.empty() && face[0] != '_') candidates.push_back(Wide(face));
    const Face_List kind = Faces_Of(Classify_Face(face.empty() ? "_sans" : face));
    for (std::size_t i = 0; i < kind.count; ++i) candidates.emplace_back(kind.names[i]);
    std::wstring chosen = candidates.front();
    for (const std::wstring& candidate : candidates)
      if (Installed(candidate)) {
        chosen = candidate;
        break;
      }
    if (resolved_.size() > 256) resolved_.clear();
    resolved_.emplace(face, chosen);
    return chosen;
  }

  const Gdi_Face* Open(const std::wstring& name, bool bold, bool italic) {
    const auto key = std::make_tuple(name, bold, italic);
    if (const auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    std::unique_ptr<Gdi_Face> face;
    LOGFONTW logfont{};
    logfont.lfHeight = -kEm;
    logfont.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    logfont.lfItalic = italic ? TRUE : FALSE;
    logfont.lfCharSet = DEFAULT_CHARSET;
    logfont.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    logfont.lfQuality = ANTIALIASED_QUALITY;
    wcsncpy(logfont.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    if (HFONT font = CreateFontIndirectW(&logfont)) {
      face = std::make_unique<Gdi_Face>();
      face->font.reset(font);
      SelectObject(dc_.get(), font);
      TEXTMETRICW tm{};
      if (GetTextMetricsW(dc_.get(), &tm))
        face->metrics = {static_cast<double>(tm.tmAscent), static_cast<double>(tm.tmDescent),
                         static_cast<double>(tm.tmExternalLeading)};
    }
    const Gdi_Face* result = face.get();
    faces_.emplace(key, std::move(face));
    return result;
  }

  std::unique_ptr<Device_Glyph> Load(const std::wstring& name, bool bold, bool italic, wchar_t ch) {
    const Gdi_Face* face = Open(name, bold, italic);
    if (face == nullptr) return nullptr;
    HDC dc = dc_.get();
    SelectObject(dc, face->font.get());
    WORD index = 0xFFFF;
    if (GetGlyphIndicesW(dc, &ch, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR || index == 0xFFFF)
      return nullptr;
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    const UINT format = GGO_NATIVE | GGO_GLYPH_INDEX | GGO_UNHINTED;
    const DWORD size = GetGlyphOutlineW(dc, index, format, &gm, 0, nullptr, &identity);
    if (size == GDI_ERROR || size > kMaxOutlineBytes) return nullptr;
    std::vector<unsigned char> buffer(size);
    if (size > 0 && GetGlyphOutlineW(dc, index, format, &gm, size, buffer.data(), &identity) == GDI_ERROR)
      return nullptr;
    auto glyph = std::make_unique<Device_Glyph>();
    glyph->outline = Outline_From(buffer);
    glyph->advance = gm.gmCellIncX;
    return glyph;
  }

  Dc dc_;
  std::map<std::wstring, bool> installed_;
  std::map<std::string, std::wstring> resolved_;
  std::map<std::tuple<std::wstring, bool, bool>, std::unique_ptr<Gdi_Face>> faces_;
  std::map<std::tuple<std::wstring, bool, bool, char32_t>, std::unique_ptr<Device_Glyph>> glyphs_;
};

}  // namespace

std::unique_ptr<Device_Fonts> Make_Platform_Device_Fonts() { return std::make_unique<Gdi_Device_Fonts>(); }

}  // namespace tivolda::flash
