// Which kind of face a font name asks for, for platforms that have a few
// faces to stand in for any name: Flash's generic names (_sans, _serif,
// _typewriter), the common Windows faces, and Chinese faces (any name that
// is not plain ASCII counts as one). Unknown names are sans.
#pragma once

#include <string>

namespace tivolda::flash {

enum class Generic_Face { Sans, Serif, Mono, Chinese };

Generic_Face Classify_Face(const std::string& name);

}  // namespace tivolda::flash
