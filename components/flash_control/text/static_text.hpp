// Static text (DefineText, DefineText2) laid out glyph by glyph as the
// records give it: each record may set the font and height, the colour, and
// the pen's x and y (absolute, in the text's record space); each glyph is
// drawn at the pen and moves it on by its advance. A glyph's outline,
// defined on the font's em square, is scaled by height / em, placed at the
// pen and taken through the text's matrix. Glyphs of a missing font or
// past the font's glyph table are not drawn but still advance the pen.
#pragma once

#include "font_lookup.hpp"
#include "text_drawing.hpp"

namespace tivolda::flash {

Text_Drawing Layout_Static_Text(const Static_Text& text, const Font_Lookup& fonts);

}  // namespace tivolda::flash
