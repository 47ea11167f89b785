// Edit text (DefineEditText) as a field shows it without scripts, and the
// pieces a script-driven field is built from: the settings and first
// format its definition gives, its text read as plain text or HTML into a
// styled text, a field instance that keeps them and its layout until they
// change, and a layout drawn into pieces: the white background and
// black 1-pixel border when the definition asks for a border, the glyphs
// and underlines clipped to the field's bounds, scrolled by the settings'
// scroll and hscroll. A field without a font of its own shows Times New
// Roman at 12 pixels, Adobe's default. DefineEditText's auto size keeps the
// field's left edge.
#pragma once

#include <optional>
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

// One placed field: its settings and styled text (what scripts change
// through text, htmlText, TextFormat, scroll and autoSize), laid out again
// only after they change.
// What a field does with input and scripts beside its look.
struct Field_Options {
  bool html = false, input = false, selectable = true, condense_white = false, mouse_wheel = true;
  std::int32_t max_chars = 0;               // 0: no limit
  std::optional<std::u16string> restrict_;  // the characters typing may enter; none: any
  std::u16string variable;                  // the bound variable's path; empty: none
  // The text the field keeps of its own: shown when its variable is not set.
  std::u16string own_text;
  bool own_html = false;
  // After htmlText the new text format is the one the HTML ended in; before version 8
  // the next htmlText is read from the format before (when nothing changed it since).
  std::optional<Text_Format> before_html, after_html;
};
Field_Options Field_Options_Of(const Edit_Text& definition);

class Edit_Field {
 public:
  Edit_Field(const Edit_Text& definition, Font_Lookup fonts);

  const Field_Settings& settings() const { return settings_; }
  Field_Settings& Change_Settings();
  // Scrolling moves the lines without laying them out again.
  void Scroll_To(std::size_t scroll, std::int32_t hscroll);
  const Styled_Text& text() const { return text_; }
  Styled_Text& Change_Text();
  // All the text replaced, in the base format (text and htmlText).
  void Set_Text(std::u16string_view text, Text_Kind kind, bool condense_white = false);

  const Field_Options& options() const { return options_; }
  Field_Options& Change_Options() { return options_; }

  // Laid out with the device fonts, or embedded fonts only when none.
  const Text_Layout& Layout(Device_Fonts* device);
  const Text_Layout& Layout(Device_Fonts& device) { return Layout(&device); }
  Text_Drawing Draw(Device_Fonts& device);
  // Grows with every change of settings, text or options (for caches of the drawing).
  std::uint64_t generation() const { return generation_; }
  void Touch() { ++generation_; }

 private:
  Font_Lookup fonts_;
  Field_Options options_;
  std::uint64_t generation_ = 0;
  Field_Settings settings_;
  Styled_Text text_;
  std::optional<Text_Layout> layout_;
  bool laid_with_device_ = false;
};

Text_Drawing Layout_Edit_Text(const Edit_Text& definition, std::u16string_view text, Text_Kind kind,
                              const Font_Lookup& fonts, Device_Fonts& device);
Text_Drawing Layout_Edit_Text(const Edit_Text& definition, std::string_view utf8, Text_Kind kind,
                              const Font_Lookup& fonts, Device_Fonts& device);
// The definition's initial text, HTML when it says so.
Text_Drawing Layout_Edit_Text(const Edit_Text& definition, const Font_Lookup& fonts, Device_Fonts& device);

}  // namespace tivolda::flash
