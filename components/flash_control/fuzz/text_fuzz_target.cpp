// Fuzz target: any bytes as a field's HTML (or plain) text, its first
// bytes choosing the field's settings, read, laid out with an embedded and a
// device face, scrolled and drawn.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "edit_text.hpp"
#include "fake_device_fonts.hpp"
#include "html_text.hpp"
#include "text_fixtures.hpp"
#include "unicode.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tivolda::flash;
  if (size < 4) return 0;
  static testing::Fake_Device_Fonts device;
  static const auto embedded = testing::Embedded_Font("Pixel", u"abc W-\u4E2D", 3);
  Font_Table fonts;
  fonts.Add(1, embedded.get());
  const std::uint8_t flags = data[0], width = data[1], height = data[2], extra = data[3];
  Edit_Text d;
  d.bounds = {-200, width * 40 - 200, 0, height * 20};
  d.word_wrap = flags & 1, d.multiline = flags & 2, d.password = flags & 4, d.use_outlines = flags & 8;
  d.border = flags & 16, d.auto_size = flags & 32, d.html = !(flags & 64);
  d.has_layout = true;
  d.align = extra & 3;
  d.indent = static_cast<std::uint16_t>(extra * 7);
  d.leading = static_cast<std::int16_t>(extra) - 128;
  if (flags & 128) d.font = 1, d.height = static_cast<std::uint16_t>(extra * 4);
  const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);
  const Font_Lookup lookup = fonts.Lookup();
  Styled_Text styled = Field_Text(d, Utf16_From_Utf8(text), d.html ? Text_Kind::Html : Text_Kind::Plain, lookup);
  Field_Settings settings = Field_Settings_Of(d);
  const Text_Layout layout = Layout_Text(styled, settings, lookup, &device);
  settings.scroll = layout.max_scroll;
  settings.hscroll = extra;
  Draw_Text_Layout(layout, settings);
  // As scripts would: format a range, replace some text, lay out again.
  Format_Change change;
  change.size = extra * 8, change.bullet = (flags & 3) == 3, change.align = static_cast<Align>(flags & 3);
  styled.Apply(extra % 7, extra, change);
  styled.Replace(extra % 5, extra % 11, u"x\ry", styled.base());
  Draw_Text_Layout(Layout_Text(styled, settings, lookup, &device), settings);
  return 0;
}
