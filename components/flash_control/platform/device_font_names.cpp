// The table of face names and the kinds they stand for.
#include "device_font_names.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace tivolda::flash {
namespace {

struct Known_Face {
  std::string_view name;  // lower case
  Generic_Face face;
};

constexpr Known_Face kKnown[] = {
    {"_sans", Generic_Face::Sans},
    {"_serif", Generic_Face::Serif},
    {"_typewriter", Generic_Face::Mono},
    {"times new roman", Generic_Face::Serif},
    {"times", Generic_Face::Serif},
    {"georgia", Generic_Face::Serif},
    {"garamond", Generic_Face::Serif},
    {"book antiqua", Generic_Face::Serif},
    {"bookman old style", Generic_Face::Serif},
    {"palatino", Generic_Face::Serif},
    {"palatino linotype", Generic_Face::Serif},
    {"cambria", Generic_Face::Serif},
    {"century", Generic_Face::Serif},
    {"serif", Generic_Face::Serif},
    {"liberation serif", Generic_Face::Serif},
    {"dejavu serif", Generic_Face::Serif},
    {"courier new", Generic_Face::Mono},
    {"courier", Generic_Face::Mono},
    {"lucida console", Generic_Face::Mono},
    {"consolas", Generic_Face::Mono},
    {"monaco", Generic_Face::Mono},
    {"fixedsys", Generic_Face::Mono},
    {"monospace", Generic_Face::Mono},
    {"liberation mono", Generic_Face::Mono},
    {"dejavu sans mono", Generic_Face::Mono},
    {"simsun", Generic_Face::Chinese},
    {"nsimsun", Generic_Face::Chinese},
    {"simhei", Generic_Face::Chinese},
    {"microsoft yahei", Generic_Face::Chinese},
    {"kaiti", Generic_Face::Chinese},
    {"kaiti_gb2312", Generic_Face::Chinese},
    {"fangsong", Generic_Face::Chinese},
    {"fangsong_gb2312", Generic_Face::Chinese},
    {"mingliu", Generic_Face::Chinese},
    {"pmingliu", Generic_Face::Chinese},
    {"stheiti", Generic_Face::Chinese},
    {"stsong", Generic_Face::Chinese},
    {"stkaiti", Generic_Face::Chinese},
    {"wenquanyi micro hei", Generic_Face::Chinese},
    {"noto sans cjk sc", Generic_Face::Chinese},
};

}  // namespace

Generic_Face Classify_Face(const std::string& name) {
  if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return Generic_Face::Chinese;
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  for (const Known_Face& k : kKnown)
    if (k.name == lower) return k.face;
  return Generic_Face::Sans;
}

}  // namespace tivolda::flash
