// Styled text written back as a field's htmlText, paragraph by paragraph
// and run by run (see html_text.hpp).
#include <cstdio>
#include <string>

#include "html_text.hpp"
#include "unicode.hpp"

namespace tivolda::flash {
namespace {

constexpr std::int32_t kPixel = 20;

std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::u16string Px(std::int32_t twips) {
  const double px = static_cast<double>(twips) / kPixel;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.15g", px);
  return Ascii(buffer);
}

std::u16string Color(Rgba c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", c.r, c.g, c.b);
  return Ascii(buffer);
}

std::u16string Attribute(std::u16string_view name, std::u16string_view value) {
  std::u16string out(u" ");
  out += name;
  out += u"=\"";
  out += value;
  out += u"\"";
  return out;
}

void Escape(std::u16string& out, std::u16string_view text) {
  for (char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      default: out.push_back(c);
    }
  }
}

std::u16string_view Align_Name(Align a) {
  switch (a) {
    case Align::Right: return u"RIGHT";
    case Align::Center: return u"CENTER";
    case Align::Justify: return u"JUSTIFY";
    case Align::Left: break;
  }
  return u"LEFT";
}

// The <FONT> attributes of `f`; with `outer`, only those that differ from it.
std::u16string Font_Attributes(const Text_Format& f, const Text_Format* outer) {
  std::u16string out;
  if (!outer || outer->font != f.font) out += Attribute(u"FACE", Utf16_From_Utf8(f.font));
  if (!outer || outer->size != f.size) out += Attribute(u"SIZE", Px(f.size));
  if (!outer || outer->color != f.color) out += Attribute(u"COLOR", Color(f.color));
  if (!outer || outer->letter_spacing != f.letter_spacing) out += Attribute(u"LETTERSPACING", Px(f.letter_spacing));
  if (!outer || outer->kerning != f.kerning) out += Attribute(u"KERNING", f.kerning ? u"1" : u"0");
  return out;
}

void Run_Text(std::u16string& out, const Text_Format& f, const Text_Format& outer, bool first,
              std::u16string_view text) {
  const std::u16string inner = first ? std::u16string() : Font_Attributes(f, &outer);
  if (!f.url.empty())
    out += u"<A" + Attribute(u"HREF", Utf16_From_Utf8(f.url)) + Attribute(u"TARGET", Utf16_From_Utf8(f.target)) +
           u">";
  if (!inner.empty()) out += u"<FONT" + inner + u">";
  if (f.bold) out += u"<B>";
  if (f.italic) out += u"<I>";
  if (f.underline) out += u"<U>";
  Escape(out, text);
  if (f.underline) out += u"</U>";
  if (f.italic) out += u"</I>";
  if (f.bold) out += u"</B>";
  if (!inner.empty()) out += u"</FONT>";
  if (!f.url.empty()) out += u"</A>";
}

std::u16string Text_Format_Tag(const Text_Format& f) {
  std::u16string a;
  if (f.left_margin) a += Attribute(u"LEFTMARGIN", Px(f.left_margin));
  if (f.right_margin) a += Attribute(u"RIGHTMARGIN", Px(f.right_margin));
  if (f.indent) a += Attribute(u"INDENT", Px(f.indent));
  if (f.block_indent) a += Attribute(u"BLOCKINDENT", Px(f.block_indent));
  if (f.leading) a += Attribute(u"LEADING", Px(f.leading));
  if (!f.tab_stops.empty()) {
    std::u16string stops;
    for (std::int32_t t : f.tab_stops) stops += (stops.empty() ? u"" : u",") + Px(t);
    a += Attribute(u"TABSTOPS", stops);
  }
  return a;
}

}  // namespace

std::u16string Write_Html(const Styled_Text& text) {
  std::u16string out;
  const std::u16string& s = text.text();
  std::size_t begin = 0;
  while (begin < s.size()) {
    std::size_t end = s.find(u'\r', begin);
    if (end == std::u16string::npos) end = s.size();
    const Text_Format& first = text.Format_At(begin);
    const std::u16string format_tag = Text_Format_Tag(first);
    if (!format_tag.empty()) out += u"<TEXTFORMAT" + format_tag + u">";
    out += first.bullet ? u"<LI>" : u"<P" + Attribute(u"ALIGN", Align_Name(first.align)) + u">";
    out += u"<FONT" + Font_Attributes(first, nullptr) + u">";
    // The runs of the paragraph, each as far as it goes within it.
    std::size_t at = 0;
    for (const Styled_Text::Run& run : text.runs()) {
      const std::size_t run_end = at + run.length;
      const std::size_t from = std::max(at, begin), to = std::min(run_end, end);
      if (from < to) Run_Text(out, run.format, first, from == begin, std::u16string_view(s).substr(from, to - from));
      at = run_end;
      if (at >= end) break;
    }
    out += u"</FONT>";
    out += first.bullet ? u"</LI>" : u"</P>";
    if (!format_tag.empty()) out += u"</TEXTFORMAT>";
    begin = end + 1;
  }
  return out;
}

}  // namespace tivolda::flash
