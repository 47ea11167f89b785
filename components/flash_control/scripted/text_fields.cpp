// Text fields as scripts see them: fields made by createTextField, the
// live state of a placed field (text/'s Edit_Field, made when a script
// first reaches it, drawn in place of the definition's text), TextField's
// properties by name, TextFormat ranges, replaceText, the bound variable
// shown every frame and written on change, keyboard focus and the
// selection, and characters typed into the focused input field.
#include <algorithm>
#include <cmath>

#include "edit_text.hpp"
#include "html_text.hpp"
#include "scripted_movie.hpp"
#include "unicode.hpp"
#include "value.hpp"

namespace tivolda::flash {

using script::Host_Value;

namespace {

// Added to a script's depth to get the tree's: script depth 0 is stored as 16384, and -16384 as 0.
constexpr std::int32_t kDepthOffset = 16384;
// Twips in a pixel. It is a double so that dividing whole twips by it keeps the fraction: 25 twips
// give 1.25 pixels.
constexpr double kTwips = 20;

// Text is not parsed and an empty value is not NaN here: both give 0.
double Number_Of(const Host_Value& v) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  return 0;
}
bool Flag_Of(const Host_Value& v) { return Number_Of(v) != 0; }
std::u16string Text_Of(const Host_Value& v) {
  if (const auto* s = std::get_if<std::u16string>(&v)) return *s;
  return {};
}
// Pixels to the nearest whole twip: 1.26 gives 25. NaN and infinities become 0, and the clamp
// keeps the cast inside 32 bits.
std::int32_t Twips(double px) {
  if (!std::isfinite(px)) return 0;
  return static_cast<std::int32_t>(std::clamp(std::round(px * kTwips), -2.0e9, 2.0e9));
}
// Packs the colour as 0xRRGGBB and drops alpha: 255, 128, 0 gives 16744448.
Host_Value Color_Value(Rgba c) { return static_cast<double>((c.r << 16) | (c.g << 8) | c.b); }
Rgba Color_Of(const Host_Value& v) {
  // The step through a signed 64-bit integer lets a negative number wrap: -1 becomes 0xFFFFFFFF,
  // which is read as white. Bits above the lowest 24 are ignored and alpha is set to 255.
  const auto n = static_cast<std::uint32_t>(static_cast<std::int64_t>(Number_Of(v)));
  return {static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n), 255};
}

// The order must match Auto_Size, since the getter indexes this table by the enum and the setter
// casts the index back.
constexpr std::u16string_view kAutoSizes[] = {u"none", u"left", u"center", u"right"};
// The order must match Align: To_Host indexes by the enum and From_Host casts the index back.
constexpr std::u16string_view kAligns[] = {u"left", u"right", u"center", u"justify"};

// The last line shown whole or in part (bottomScroll - 1).
std::size_t Bottom_Line(const Text_Layout& layout, std::size_t scroll) {
  // A scroll position past the text is held to the last line. The layout must have at least one
  // line, or the subtraction wraps round.
  const std::size_t first = std::min(scroll, layout.lines.size() - 1);
  const double top = layout.lines[first].top;
  // In twips, with 4 pixels taken off the field's height, as maxhscroll does with the width.
  const double height = layout.bounds.y_max - layout.bounds.y_min - 4 * kTwips;
  std::size_t last = first;
  // Counts on while a line's bottom still fits; the first line counts even if it is too tall. With
  // lines of 200 twips and a field 500 high, 420 are left: the second line ends at 400 and fits,
  // the third at 600 does not, so the result is index 1.
  for (std::size_t l = first + 1; l < layout.lines.size(); ++l) {
    if (layout.lines[l].bottom() - top > height) break;
    last = l;
  }
  return last;
}

// Whether `restrict` lets `c` be typed: its characters and a-z ranges, a
// leading ^ (or one later) for those left out, \ for a character as itself.
bool Allowed(const std::u16string& restrict_chars, char16_t c) {
  if (restrict_chars.empty()) return true;
  bool allow = restrict_chars[0] != u'^';
  // The last entry that matches decides. With "A-Z^Q" the start is false, Q turns true at A-Z and
  // false again after the ^. With "^a-z" the start is true and b turns false.
  bool result = !allow;  // only exclusions: anything else is allowed
  bool including = allow;
  // A leading ^ is already counted in `including`, so it is stepped over; read again in the loop
  // it would flip the sense back.
  for (std::size_t i = allow ? 0 : 1; i < restrict_chars.size(); ++i) {
    char16_t from = restrict_chars[i];
    if (from == u'^') {
      including = !including;
      continue;
    }
    // Comes after the test for ^, so that \^ stands for the character and does not switch sides. A
    // backslash at the very end stands for itself.
    if (from == u'\\' && i + 1 < restrict_chars.size()) from = restrict_chars[++i];
    char16_t to = from;
    // A range needs a character after the dash, so in "a-" the dash is an ordinary character.
    if (i + 2 < restrict_chars.size() && restrict_chars[i + 1] == u'-') {
      to = restrict_chars[i + 2];
      // An escaped end takes one unit more, hence the extra step of i. In "!-\]" i goes from 0 to
      // 1, the end is read at 3, and the step below leaves i on it.
      if (to == u'\\' && i + 3 < restrict_chars.size()) to = restrict_chars[++i + 2];
      i += 2;
    }
    if (c >= from && c <= to) result = including;
  }
  return result;
}

}  // namespace

// Only the pointer is kept, and Field_Layout hands it on with every layout it asks for.
void Scripted_Movie::set_device_fonts(Device_Fonts* fonts) { device_fonts_ = fonts; }

// Null when the id is not that of a text field; the methods below use this as their check.
Edit_Field* Scripted_Movie::Live_Field(Clip_Id id) {
  auto* field = As<Edit_Text_Instance>(Find(id));
  return field ? Live_Field(*field) : nullptr;
}

Edit_Field* Scripted_Movie::Live_Field(Edit_Text_Instance& field) {
  if (!field.live) {
    // The font table is built with the first live field and then shared by the movie's other
    // fields. It has to exist before the Edit_Field, which takes its lookup.
    if (!font_table_) font_table_ = std::make_unique<Font_Table>(*movie_);
    field.live = std::make_shared<Edit_Field>(*field.definition, font_table_->Lookup());
  }
  // The instance keeps ownership, so the pointer is good only as long as the instance holds its
  // live state.
  return field.live.get();
}

const Text_Layout& Scripted_Movie::Field_Layout(Edit_Field& field) { return field.Layout(device_fonts_); }

// To be called after a change to a live field's text or settings: it carries the size over to the
// instance and touches the tree. A field without live state has nothing to carry over.
void Scripted_Movie::Field_Changed(Clip_Id id) {
  auto* field = As<Edit_Text_Instance>(Find(id));
  if (!field || !field->live) return;
  // An automatically sized field takes the bounds of its layout. Otherwise the bounds in the
  // settings apply, so turning autoSize off brings the set size back.
  if (field->live->settings().auto_size != Auto_Size::None) field->bounds = Field_Layout(*field->live).bounds;
  else field->bounds = field->live->settings().bounds;
  if (tree_) tree_->Touch();
}

Scripted_Movie::Clip_Id Scripted_Movie::Create_Text_Field(Clip_Id parent, std::u16string_view name,
                                                           std::int32_t depth, const script::Host_Rect& r) {
  Movie_Clip* p = Clip(parent);
  if (!p) return 0;
  // The field gets a definition of its own, with bounds that start at 0 and the position in the
  // matrix. A rectangle of x 10 to 110 and y 20 to 42 gives bounds of 2000 by 440 twips, moved by
  // 200 and 400.
  auto definition = std::make_shared<Edit_Text>();
  definition->bounds = {0, Twips(r.x_max - r.x_min), 0, Twips(r.y_max - r.y_min)};
  definition->read_only = true;
  auto instance = std::make_shared<Edit_Text_Instance>(definition);
  instance->matrix.tx = Twips(r.x_min);
  instance->matrix.ty = Twips(r.y_min);
  Instance* made = tree_->Place_Instance(*p, depth + kDepthOffset, instance, script::To_Utf8(name));
  return made ? Id_Of(*made) : 0;
}

// No value at all means the id is not a text field; an empty Host_Value means the property has no
// value or the name is unknown.
std::optional<Host_Value> Scripted_Movie::Text_Field_Get(Clip_Id id, std::u16string_view name) {
  Edit_Field* f = Live_Field(id);
  if (!f) return std::nullopt;
  const Field_Settings& s = f->settings();
  const Field_Options& o = f->options();
  // The bound variable is fetched first, so a script that sets it and reads the text in the same
  // frame gets the new text. The text is looked at only after this, as the call may replace it.
  if (name == u"text" || name == u"htmlText") Show_Variable(*As<Edit_Text_Instance>(Find(id)), id, true);
  const Styled_Text& t = f->text();
  if (name == u"text") return t.text();
  if (name == u"htmlText") return o.html ? Host_Value(Write_Html(t)) : Host_Value(t.text());
  if (name == u"html") return o.html;
  if (name == u"length") return static_cast<double>(t.text().size());
  if (name == u"condenseWhite") return o.condense_white;
  if (name == u"multiline") return s.multiline;
  if (name == u"wordWrap") return s.word_wrap;
  if (name == u"password") return s.password;
  if (name == u"embedFonts") return s.use_outlines;
  if (name == u"selectable") return o.selectable;
  if (name == u"mouseWheelEnabled") return o.mouse_wheel;
  if (name == u"background") return s.background;
  if (name == u"border") return s.border;
  if (name == u"backgroundColor") return Color_Value(s.background_color);
  if (name == u"borderColor") return Color_Value(s.border_color);
  // Reads the colour at the first character only, while setting textColor colours the whole text.
  if (name == u"textColor") return Color_Value(t.Format_At(0).color);
  if (name == u"type") return std::u16string(o.input ? u"input" : u"dynamic");
  // 0 stands for no limit and is shown to scripts as an empty value.
  if (name == u"maxChars") return o.max_chars ? Host_Value(static_cast<double>(o.max_chars)) : Host_Value();
  if (name == u"restrict") return o.restrict_ ? Host_Value(*o.restrict_) : Host_Value();
  if (name == u"variable") return o.variable.empty() ? Host_Value() : Host_Value(o.variable);
  if (name == u"autoSize") return std::u16string(kAutoSizes[static_cast<int>(s.auto_size)]);
  if (name == u"hscroll") return s.hscroll / kTwips;
  // Lines are counted from 0 inside and from 1 in scripts; maxscroll and bottomScroll add 1 for
  // the same reason.
  if (name == u"scroll") return static_cast<double>(s.scroll + 1);
  // The names handled above need no layout, so one is asked for only when the search gets this
  // far.
  const Text_Layout& layout = Field_Layout(*f);
  if (name == u"textWidth") return std::round(layout.text_width) / kTwips;
  if (name == u"textHeight") return std::round(layout.text_height) / kTwips;
  if (name == u"maxscroll") return static_cast<double>(layout.max_scroll + 1);
  if (name == u"bottomScroll") return static_cast<double>(Bottom_Line(layout, s.scroll) + 1);
  if (name == u"maxhscroll") {
    // The text's width beyond the inner width, in whole pixels. A field 2000 twips wide has 1920
    // inside; text of 2500 goes over by 580, which gives 29.
    const double inner = layout.bounds.x_max - layout.bounds.x_min - 4 * kTwips;
    return std::max(0.0, std::round((layout.text_width - inner) / kTwips));
  }
  return Host_Value();
}

void Scripted_Movie::Text_Field_Set(Clip_Id id, std::u16string_view name, const Host_Value& v) {
  Edit_Field* f = Live_Field(id);
  if (!f) return;
  Field_Options& o = f->Change_Options();
  // A lambda, so that Change_Settings is called only by the branches that write a setting.
  const auto settings = [&]() -> Field_Settings& { return f->Change_Settings(); };
  if (name == u"text") {
    f->Set_Text(Text_Of(v), Text_Kind::Plain);
    // Must follow Set_Text: a bound variable is given what the field now holds, and the source
    // passed here is kept only when there is no variable to write.
    Write_Variable(id, Text_Of(v), false);
  } else if (name == u"htmlText") {
    // Movies of version 8 read on from the format the last HTML ended in.
    if (o.html && o.before_html && o.after_html && f->text().base() == *o.after_html && Swf_Version(id) < 8)
      f->Change_Text().Set_Base(*o.before_html);
    // Forgotten before the new text is set, so the base format can go back only over the HTML set
    // just before, and only if nothing has changed the base since.
    o.before_html.reset();
    o.after_html.reset();
    f->Set_Text(Text_Of(v), o.html ? Text_Kind::Html : Text_Kind::Plain, o.condense_white);
    // New text takes the format the HTML ended in.
    if (o.html && !f->text().text().empty()) {
      Styled_Text& t = f->Change_Text();
      // The base is remembered as it was before and after the change. The test at the top of this
      // branch compares against the second and restores the first.
      o.before_html = t.base();
      t.Set_Base(t.Format_At(t.text().size() - 1));
      o.after_html = t.base();
    }
    // The source is passed with its kind, so that an unbound field's own text can later be read as
    // HTML again.
    Write_Variable(id, Text_Of(v), o.html);
  } else if (name == u"html") {
    // Changes only how text is read and written from now on; the text already in the field stays
    // as it is.
    o.html = Flag_Of(v);
  } else if (name == u"condenseWhite") {
    o.condense_white = Flag_Of(v);
  } else if (name == u"multiline") {
    settings().multiline = Flag_Of(v);
  } else if (name == u"wordWrap") {
    settings().word_wrap = Flag_Of(v);
  } else if (name == u"password") {
    settings().password = Flag_Of(v);
  } else if (name == u"embedFonts") {
    settings().use_outlines = Flag_Of(v);
  } else if (name == u"selectable") {
    o.selectable = Flag_Of(v);
  } else if (name == u"mouseWheelEnabled") {
    o.mouse_wheel = Flag_Of(v);
  } else if (name == u"background") {
    settings().background = Flag_Of(v);
  } else if (name == u"border") {
    settings().border = Flag_Of(v);
  } else if (name == u"backgroundColor") {
    settings().background_color = Color_Of(v);
  } else if (name == u"borderColor") {
    settings().border_color = Color_Of(v);
  } else if (name == u"textColor") {
    Format_Change c;
    c.color = Color_Of(v);
    Styled_Text& t = f->Change_Text();
    // Only the colour is set in the change, so the other attributes of each character stay. The
    // base is coloured too, or text put into an empty field would keep the old colour.
    t.Apply(0, t.text().size(), c);
    Text_Format base = t.base();
    c.Apply_To(base);
    t.Set_Base(base);
  } else if (name == u"type") {
    const std::u16string type = Text_Of(v);
    // Other words leave the type unchanged.
    if (type == u"input" || type == u"dynamic") o.input = type == u"input";
  } else if (name == u"maxChars") {
    o.max_chars = static_cast<std::int32_t>(Number_Of(v));
  } else if (name == u"restrict") {
    // An empty value lifts the restriction.
    if (std::holds_alternative<std::monostate>(v)) o.restrict_.reset();
    else o.restrict_ = Text_Of(v);
  } else if (name == u"variable") {
    o.variable = Text_Of(v);
    // False lets the new binding reach variables of objects that are not clips, and gives a
    // variable that is not set the field's own text.
    Show_Variable(*As<Edit_Text_Instance>(Find(id)), id, false);
  } else if (name == u"autoSize") {
    const std::u16string a = Text_Of(v);
    Auto_Size size = Auto_Size::None;
    for (int k = 0; k < 4; ++k)
      if (a == kAutoSizes[k]) size = static_cast<Auto_Size>(k);
    // A boolean is not found among the names and is handled here: true means left, false means
    // none. Unknown words also end as none.
    if (const bool* b = std::get_if<bool>(&v)) size = *b ? Auto_Size::Left : Auto_Size::None;
    settings().auto_size = size;
  } else if (name == u"scroll") {
    const Text_Layout& layout = Field_Layout(*f);
    // Held to the lines that can be scrolled to, then counted from 0: with max_scroll 3, a
    // script's 10 becomes 4 and is stored as 3.
    const double line = std::clamp(Number_Of(v), 1.0, static_cast<double>(layout.max_scroll + 1));
    f->Scroll_To(static_cast<std::size_t>(line) - 1, f->settings().hscroll);
  } else if (name == u"hscroll") {
    // Negative and non-finite values become 0 and fractions of a pixel are dropped: 12.7 is stored
    // as 240 twips.
    const double px = std::max(0.0, std::isfinite(Number_Of(v)) ? Number_Of(v) : 0.0);
    f->Scroll_To(f->settings().scroll, Twips(std::floor(px)));
  } else {
    // An unknown name changes nothing, so Field_Changed is left out.
    return;
  }
  Field_Changed(id);
}

// --- TextFormat ranges ---

namespace {

using Host_Format = script::Script_Host::Host_Format;

// Twips to a list in pixels: 1000 and 2500 give "50,125".
std::u16string Number_List(const std::vector<std::int32_t>& twips) {
  std::u16string out;
  for (std::int32_t t : twips) {
    if (!out.empty()) out += u',';
    out += script::Number_To_String(t / kTwips);
  }
  return out;
}

// Attributes not set in the change are left out of the result, so a missing name differs from one
// that is false or 0. Lengths go out in pixels.
Host_Format To_Host(const Format_Change& c) {
  Host_Format out;
  const auto put = [&](std::u16string_view name, auto&& value) { out.emplace_back(std::u16string(name), value); };
  const auto px = [](std::int32_t twips) { return Host_Value(twips / kTwips); };
  if (c.font) put(u"font", Utf16_From_Utf8(*c.font));
  if (c.size) put(u"size", px(*c.size));
  if (c.color) put(u"color", Color_Value(*c.color));
  if (c.bold) put(u"bold", *c.bold);
  if (c.italic) put(u"italic", *c.italic);
  if (c.underline) put(u"underline", *c.underline);
  if (c.url) put(u"url", Utf16_From_Utf8(*c.url));
  if (c.target) put(u"target", Utf16_From_Utf8(*c.target));
  if (c.align) put(u"align", std::u16string(kAligns[static_cast<int>(*c.align)]));
  if (c.left_margin) put(u"leftMargin", px(*c.left_margin));
  if (c.right_margin) put(u"rightMargin", px(*c.right_margin));
  if (c.indent) put(u"indent", px(*c.indent));
  if (c.leading) put(u"leading", px(*c.leading));
  if (c.block_indent) put(u"blockIndent", px(*c.block_indent));
  if (c.bullet) put(u"bullet", *c.bullet);
  if (c.kerning) put(u"kerning", *c.kerning);
  if (c.letter_spacing) put(u"letterSpacing", px(*c.letter_spacing));
  if (c.tab_stops) put(u"tabStops", Number_List(*c.tab_stops));
  return out;
}

Format_Change From_Host(const Host_Format& h) {
  Format_Change c;
  for (const auto& [name, v] : h) {
    // An empty value means leave this attribute alone, so its member stays unset.
    if (std::holds_alternative<std::monostate>(v)) continue;
    // Worked out for every entry but used only by the lengths; for text it is just 0.
    const std::int32_t twips = Twips(Number_Of(v));
    if (name == u"font") c.font = Utf8_From_Utf16(Text_Of(v));
    else if (name == u"size") c.size = twips;
    else if (name == u"color") c.color = Color_Of(v);
    else if (name == u"bold") c.bold = Flag_Of(v);
    else if (name == u"italic") c.italic = Flag_Of(v);
    else if (name == u"underline") c.underline = Flag_Of(v);
    else if (name == u"url") c.url = Utf8_From_Utf16(Text_Of(v));
    else if (name == u"target") c.target = Utf8_From_Utf16(Text_Of(v));
    else if (name == u"leftMargin") c.left_margin = twips;
    else if (name == u"rightMargin") c.right_margin = twips;
    else if (name == u"indent") c.indent = twips;
    else if (name == u"leading") c.leading = twips;
    else if (name == u"blockIndent") c.block_indent = twips;
    else if (name == u"bullet") c.bullet = Flag_Of(v);
    else if (name == u"kerning") c.kerning = Flag_Of(v);
    else if (name == u"letterSpacing") c.letter_spacing = twips;
    else if (name == u"align") {
      // An unknown word leaves the alignment unset, so it changes nothing.
      for (int k = 0; k < 4; ++k)
        if (Text_Of(v) == kAligns[k]) c.align = static_cast<Align>(k);
    } else if (name == u"tabStops") {
      std::vector<std::int32_t> stops;
      const std::u16string list = Text_Of(v);
      std::size_t at = 0;
      // Each piece up to the next comma is one stop in pixels: "50,125" gives 1000 and 2500. A
      // comma at the end adds no stop, as `at` has then reached the size.
      while (at < list.size()) {
        std::size_t comma = list.find(u',', at);
        if (comma == std::u16string::npos) comma = list.size();
        stops.push_back(Twips(script::String_To_Number(std::u16string_view(list).substr(at, comma - at), 8)));
        at = comma + 1;
      }
      // Set even when the list is empty, which is a change to no stops and not the same as leaving
      // them alone.
      c.tab_stops = stops;
    }
  }
  return c;
}

// [begin, end) of a text of `size` units as TextField's methods clamp them.
std::pair<std::size_t, std::size_t> Range(std::int32_t begin, std::int32_t end, std::size_t size) {
  // With 5 units, 2 and -1 give [2, 5), 4 and 1 give the empty [4, 4), and 9 and 12 give [5, 5).
  const auto b = static_cast<std::size_t>(std::clamp<std::int64_t>(begin, 0, static_cast<std::int64_t>(size)));
  const std::size_t e =
      end < 0 ? size : static_cast<std::size_t>(std::clamp<std::int64_t>(end, 0, static_cast<std::int64_t>(size)));
  return {b, std::max(b, e)};
}

}  // namespace

std::optional<script::Script_Host::Host_Format> Scripted_Movie::Text_Format_Of(Clip_Id id, std::int32_t begin,
                                                                                std::int32_t end) {
  Edit_Field* f = Live_Field(id);
  if (!f) return std::nullopt;
  const Styled_Text& t = f->text();
  // A negative begin asks for the format of text to come, which has every attribute set.
  if (begin < 0) return To_Host(Format_Change::All_Of(t.base()));
  const auto [b, e] = Range(begin, end, t.text().size());
  return To_Host(t.Format_Of(b, e));
}

void Scripted_Movie::Set_Text_Format(Clip_Id id, std::int32_t begin, std::int32_t end, const Host_Format& format) {
  Edit_Field* f = Live_Field(id);
  if (!f) return;
  const Format_Change change = From_Host(format);
  Styled_Text& t = f->Change_Text();
  // A negative begin changes only the base format; the characters already there keep theirs.
  if (begin < 0) {
    Text_Format base = t.base();
    change.Apply_To(base);
    t.Set_Base(base);
  } else {
    const auto [b, e] = Range(begin, end, t.text().size());
    t.Apply(b, e, change);
  }
  Field_Changed(id);
}

void Scripted_Movie::Replace_Text(Clip_Id id, std::int32_t begin, std::int32_t end, std::u16string_view text) {
  Edit_Field* f = Live_Field(id);
  if (!f) return;
  Styled_Text& t = f->Change_Text();
  const auto [b, e] = Range(begin, end, t.text().size());
  // Picked before the text is replaced. An empty text has no character to take a format from, so
  // the base is used.
  const Text_Format format = b < t.text().size() || !t.text().empty() ? t.Format_At(b) : t.base();
  t.Replace(b, e, text, format);
  // After the replacement, so that the variable gets the whole new text and not just the part put
  // in.
  Write_Variable(id, t.text(), false);
  Field_Changed(id);
}

// --- the bound variable ---

namespace {

// A variable path split into the clip's path and the name ("a.b.c", "/a:c", "c").
std::pair<std::u16string, std::u16string> Split_Variable(const std::u16string& path) {
  // The last colon goes before any dot: "/a:c" gives "/a" and "c", "a.b.c" gives "a.b" and "c".
  // Without either, the path is empty and the name is looked for on the field's parent clip.
  std::size_t at = path.rfind(u':');
  if (at == std::u16string::npos) at = path.rfind(u'.');
  if (at == std::u16string::npos) return {{}, path};
  return {path.substr(0, at), path.substr(at + 1)};
}

}  // namespace

// Finds the object that holds the bound variable and puts the variable's name in `name`. Null
// means unbound, without a parent, or a path that leads to no object; `name` may be filled in even
// then.
script::Object* Scripted_Movie::Variable_Home(Edit_Text_Instance& field, std::u16string& name) {
  if (!field.parent || !field.live) return nullptr;
  const auto [path, var] = Split_Variable(field.live->options().variable);
  if (var.empty()) return nullptr;
  name = var;
  script::Object* base = vm_->Clip_Object(Id_Of(*field.parent));
  if (path.empty()) return base;
  script::Value home;
  vm_->Run_Guarded([&] {
    if (path.find(u'/') != std::u16string::npos) {
      home = vm_->Resolve_Path(nullptr, path, base);
      return;
    }
    // Dots: each name looked up on what the one before gave.
    home = script::Value::Of(base);
    std::size_t at = 0;
    // "a.b" looks up "a" at 0 and "b" at 2, then stops as `at` is 4. A step that gives no object
    // ends the loop, and the result is null.
    while (at <= path.size() && home.is_object()) {
      std::size_t dot = path.find(u'.', at);
      if (dot == std::u16string::npos) dot = path.size();
      home = vm_->Get(home, std::u16string_view(path).substr(at, dot - at));
      at = dot + 1;
    }
  });
  return home.is_object() ? home.object() : nullptr;
}

// Brings the variable's value into the field. The field must already be live, and `id` must be its
// own, since Field_Changed finds it again by that id.
void Scripted_Movie::Show_Variable(Edit_Text_Instance& field, Clip_Id id, bool clips_only) {
  std::u16string name;
  script::Object* home = Variable_Home(field, name);
  // A variable of a clip is seen as it changes; one of another object only when bound.
  if (!home || (clips_only && home->kind() != script::Object::Kind::Clip)) return;
  script::Value value;
  vm_->Run_Guarded([&] { value = vm_->Get(home, name); });
  if (value.is_undefined()) {
    // A variable not yet set takes the text the field was defined with.
    if (clips_only) return;
    const Field_Options& o = field.live->options();
    const std::u16string own = o.own_text;
    field.live->Set_Text(own, o.own_html ? Text_Kind::Html : Text_Kind::Plain, o.condense_white);
    Field_Changed(id);
    // The variable is filled in too, so the next call finds a value and does not come back to this
    // branch.
    vm_->Run_Guarded([&] { vm_->Set(home, name, script::Value::String(own)); });
    return;
  }
  std::u16string text;
  vm_->Run_Guarded([&] { text = vm_->To_String(value); });
  Edit_Field& f = *field.live;
  const bool html = f.options().html;
  const std::u16string now = html ? Write_Html(f.text()) : f.text().text();
  // Compared in the form the variable is written in, plain or HTML. Without this, the call made
  // every frame would set the same text and touch the tree each time.
  if (now == text) return;
  f.Set_Text(text, html ? Text_Kind::Html : Text_Kind::Plain, f.options().condense_white);
  Field_Changed(id);
}

void Scripted_Movie::Write_Variable(Clip_Id id, std::u16string_view source, bool html) {
  auto* field = As<Edit_Text_Instance>(Find(id));
  std::u16string name;
  script::Object* home = field ? Variable_Home(*field, name) : nullptr;
  if (!home) {
    // Unbound, or its variable's object is missing: the field keeps the text itself.
    if (field && field->live) {
      // Kept for Show_Variable, which gives this text to the field and to the variable when a
      // binding finds the variable not set.
      field->live->Change_Options().own_text = std::u16string(source);
      field->live->Change_Options().own_html = html;
    }
    return;
  }
  const Edit_Field& f = *field->live;
  // The field's text written out again, not the script's source, so that the next Show_Variable
  // finds both equal and leaves the field alone.
  const std::u16string text = f.options().html ? Write_Html(f.text()) : f.text().text();
  vm_->Run_Guarded([&] { vm_->Set(home, name, script::Value::String(text)); });
}

namespace {

// Collects the fields below an instance at any depth, a parent before its children.
void Fields_Of(Instance& i, std::vector<Edit_Text_Instance*>& out) {
  if (auto* f = As<Edit_Text_Instance>(&i)) out.push_back(f);
  if (Display_List* list = i.children())
    for (auto& [depth, child] : *list) Fields_Of(*child, out);
}

}  // namespace

void Scripted_Movie::Show_Variables() {
  if (!tree_) return;
  std::vector<Edit_Text_Instance*> fields;
  // The list is complete before any variable is read, so the display lists are not being walked
  // while the VM runs.
  Fields_Of(tree_->root(), fields);
  for (Edit_Text_Instance* field : fields) {
    // A field with no variable in its definition, and not yet reached by a script, is passed over
    // without making live state for it.
    if (field->definition->variable.empty() && !field->live) continue;
    Live_Field(*field);
    // Checked on the live options, since a script may have bound or unbound the field after it was
    // placed.
    if (field->live->options().variable.empty()) continue;
    Show_Variable(*field, Id_Of(*field), true);
  }
}

// --- focus, selection, typing ---

Scripted_Movie::Clip_Id Scripted_Movie::Focus() {
  // Focus on an instance that is gone is dropped when next asked for, so the methods below go
  // through here and not to focus_ itself.
  if (focus_ && !Find(focus_)) focus_ = 0;
  return focus_;
}

// 0 takes the focus away; an id that finds nothing is refused and the focus stays where it was.
bool Scripted_Movie::Set_Focus(Clip_Id id) {
  if (id && !Find(id)) return false;
  focus_ = id;
  if (Edit_Field* f = Live_Field(id)) {
    const auto n = static_cast<std::int32_t>(f->text().text().size());
    // Focusing a field selects all its text with the caret at the end: 5 units give 0, 5, 5.
    selection_ = {0, n, n};
  } else {
    selection_ = {};
  }
  return true;
}

script::Script_Host::Text_Selection Scripted_Movie::Selection() {
  if (!Live_Field(Focus())) return {};
  return selection_;
}

void Scripted_Movie::Set_Selection(std::int32_t begin, std::int32_t end) {
  Edit_Field* f = Live_Field(Focus());
  if (!f) return;
  const auto n = static_cast<std::int32_t>(f->text().text().size());
  begin = std::clamp(begin, 0, n);
  end = std::clamp(end, 0, n);
  // The ends may come in either order: 8 and 3 select 3 to 8, with the caret at 8.
  if (end < begin) std::swap(begin, end);
  selection_ = {begin, end, end};
}

void Scripted_Movie::Edit_Focused(std::u16string_view typed, int key) {
  const Clip_Id id = Focus();
  Edit_Field* f = Live_Field(id);
  if (!f || !f->options().input) return;
  const std::size_t size = f->text().text().size();
  // Clamped again, because a script may have shortened the text after the selection was set.
  auto [b, e] = Range(selection_.begin, selection_.end, size);
  std::u16string text;
  for (char16_t c : typed) {
    if (c == u'\r' && !f->settings().multiline) continue;
    if (f->options().restrict_ && !Allowed(*f->options().restrict_, c)) continue;
    text.push_back(c);
  }
  if (f->options().max_chars > 0) {
    // What stays is the text without the selection. With a limit of 10, 9 units and 3 selected, 6
    // stay and 4 more fit. The comparison comes first because the unsigned subtraction would wrap
    // when the text is already over the limit.
    const std::size_t room = static_cast<std::size_t>(f->options().max_chars) > size - (e - b)
                                 ? static_cast<std::size_t>(f->options().max_chars) - (size - (e - b))
                                 : 0;
    if (text.size() > room) text.resize(room);
  }
  // Without a selection the range grows by one unit to the left, or for delete to the right, and
  // the replacement below removes it. An existing selection is removed as it is.
  if (key == 8 && b == e && b > 0) --b;       // backspace
  if (key == 46 && b == e && e < size) ++e;   // delete
  // 37 and 39 step back and forward, 36 and 35 go to the start and the end. The selection closes
  // to a caret, and anything typed in the same call is dropped.
  if (key == 37 || key == 39 || key == 36 || key == 35) {
    std::size_t caret = static_cast<std::size_t>(std::max(0, selection_.caret));
    if (key == 37 && caret > 0) --caret;
    if (key == 39 && caret < size) ++caret;
    if (key == 36) caret = 0;
    if (key == 35) caret = size;
    const auto c = static_cast<std::int32_t>(caret);
    selection_ = {c, c, c};
    return;
  }
  // Nothing to put in or take out, as with backspace at the start: no variable is written and no
  // event is sent.
  if (text.empty() && b == e) return;
  Styled_Text& t = f->Change_Text();
  // New text takes the format of the character before it, at the very start that of the first one,
  // and in an empty field the base.
  const Text_Format format = size ? t.Format_At(b > 0 ? b - 1 : 0) : t.base();
  t.Replace(b, e, text, format);
  const auto caret = static_cast<std::int32_t>(b + text.size());
  selection_ = {caret, caret, caret};
  Write_Variable(id, f->text().text(), false);
  Field_Changed(id);
  // The event comes last, so that a handler sees the new text, variable, bounds and caret. Changes
  // made by scripts through the methods above do not send it.
  script::Object* self = vm_->Clip_Object(id);
  vm_->Run_Guarded([&] {
    vm_->Call_Event(script::Value::Of(self), u"onChanged", {script::Value::Of(self)});
  });
}

}  // namespace tivolda::flash
