// Static text: the pen walked through the records.
#include "static_text.hpp"

namespace tivolda::flash {

Text_Drawing Layout_Static_Text(const Static_Text& text, const Font_Lookup& fonts) {
  Text_Drawing drawing;
  const Font* font = nullptr;
  double height = 0;
  Rgba color{0, 0, 0, 255};
  double x = 0, y = 0;
  for (const Text_Record& record : text.records) {
    if (record.font) {
      font = fonts.by_id ? fonts.by_id(*record.font) : nullptr;
      height = record.height;
    }
    if (record.color) color = *record.color;
    if (record.x) x = *record.x;
    if (record.y) y = *record.y;
    for (const Text_Glyph& glyph : record.glyphs) {
      if (font != nullptr && glyph.index < font->glyphs.size() && !font->glyphs[glyph.index].outline.paths.empty()) {
        const double scale = height / font->em();
        const Matrix place{scale, 0, 0, scale, x, y};
        Text_Piece piece;
        piece.shape = &font->glyphs[glyph.index].outline;
        piece.matrix = Matrix::Then(place, text.matrix);
        piece.color = color;
        drawing.pieces.push_back(std::move(piece));
      }
      x += glyph.advance;
    }
  }
  return drawing;
}

}  // namespace tivolda::flash
