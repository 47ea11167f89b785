// The HTML subset a Flash text field shows, read into styled text: <b>, <i>,
// <u>, <font face size color letterspacing kerning>, <p align>, <br>, <li>,
// <a href target>, <textformat leftmargin rightmargin indent blockindent
// leading tabstops>, <tab>, and the entities &lt; &gt; &amp; &quot; &apos;
// &nbsp; &#N; &#xN;. Other tags are left out, their text kept. As in
// Adobe's player, a text run between tags made only of white space is
// dropped, and a field that is not multiline takes no line breaks from
// <br>, <p> or <li>. With condense_white every run of white space in a text
// becomes one space.
#pragma once

#include <string_view>

#include "styled_text.hpp"

namespace tivolda::flash {

struct Html_Options {
  bool multiline = true;
  bool condense_white = false;
};

Styled_Text Parse_Html(std::u16string_view html, const Text_Format& base, const Html_Options& options);

}  // namespace tivolda::flash

namespace tivolda::flash {

// Styled text written as the HTML a field's htmlText gives, as Adobe's
// player writes it: each paragraph a <P ALIGN> (<LI> when bulleted), in a
// <TEXTFORMAT> when its margins, indents, leading or tab stops are set; its
// first run's font in a full <FONT FACE SIZE COLOR LETTERSPACING KERNING>,
// each later run's differences in a <FONT> inside it; <A>, <B>, <I>, <U>
// around the run's text; & < > written as entities. Empty text gives "".
std::u16string Write_Html(const Styled_Text& text);

}  // namespace tivolda::flash
