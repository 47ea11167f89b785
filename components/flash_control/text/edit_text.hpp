// Edit text (DefineEditText) as a field shows it without scripts, and the
// pieces a script-driven field is built from: the settings and first
// format its definition gives, its text read as plain text or HTML into a
// styled text, and a layout drawn into pieces: the white background and
// black 1-pixel border when the definition asks for a border, the glyphs
// and underlines clipped to the field's bounds, scrolled by the settings'
// scroll and hscroll. A field without a font of its own shows Times New
// Roman at 12 pixels, Adobe's default. DefineEditText's auto size keeps the
// field's left edge.
#pragma once

#include <string_view>

#include "device_fonts.hpp"
#include "font_lookup.hpp"
#include "styled_text.hpp"
#include "text_drawing.hpp"
#include "text_layout.hpp"

namespace tivolda::flash {

enum class Text_Kind : std::uint8_t { Plain, Html };

Field_Settings Field_Settings_Of(const Edit_Text& definition);
Text_Format Initial_Format(const Edit_Text& definition, const Font_Lookup& fonts);
Styled_Text Field_Text(const Edit_Text& definition, std::u16string_view text, Text_Kind kind,
                       const Font_Lookup& fonts);

Text_Drawing Draw_Text_Layout(const Text_Layout& layout, const Field_Settings& settings);

Text_Drawing Layout_Edit_Text(const Edit_Text& definition, std::u16string_view text, Text_Kind kind,
                              const Font_Lookup& fonts, Device_Fonts& device);
Text_Drawing Layout_Edit_Text(const Edit_Text& definition, std::string_view utf8, Text_Kind kind,
                              const Font_Lookup& fonts, Device_Fonts& device);
// The definition's initial text, HTML when it says so.
Text_Drawing Layout_Edit_Text(const Edit_Text& definition, const Font_Lookup& fonts, Device_Fonts& device);

}  // namespace tivolda::flash
