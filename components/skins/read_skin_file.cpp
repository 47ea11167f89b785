#include "read_skin_file.hpp"

#include <string>

#include "ansi_text.hpp"
#include "whole_file.hpp"

namespace tivolda::skins {

Skin_Parse Read_Skin_File(const char* path) {
  if (!path || !*path) return {std::nullopt, "no skin file named"};
  // The path is ANSI text, as the callers' own.
  const auto text = Read_File(From_Ansi(path), {kMaxSkinTextBytes, false});
  if (!text) return {std::nullopt, std::string("cannot read ") + path};
  return Parse_Skin_Text(*text);
}

}  // namespace tivolda::skins
