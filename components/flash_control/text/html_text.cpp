// The HTML reader: one pass over the text, a stack of the formats the open
// tags give, text appended run by run. Nothing in the input can make it
// fail; nesting deeper than a bound is read as text without its tags.
#include "html_text.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "unicode.hpp"

namespace tivolda::flash {
namespace {

constexpr std::size_t kMaxOpenTags = 256;
constexpr std::int32_t kMaxSizePx = 10000;

struct Entity {
  std::u16string_view name;
  char16_t value;
};
constexpr Entity kEntities[] = {{u"lt", u'<'},   {u"gt", u'>'},     {u"amp", u'&'},
                                {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", u'\u00A0'}};

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

std::u16string Lowered(std::u16string_view s) {
  std::u16string out(s);
  std::transform(out.begin(), out.end(), out.begin(), Lower);
  return out;
}

bool Is_White(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// &name; and &#N; / &#xN; decoded; anything else kept as written.
std::u16string Decoded_Entities(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::size_t semi = s[i] == u'&' ? s.find(u';', i + 1) : std::u16string_view::npos;
    if (semi == std::u16string_view::npos || semi - i > 12) {
      out.push_back(s[i]);
      continue;
    }
    const std::u16string name = Lowered(s.substr(i + 1, semi - i - 1));
    bool done = false;
    if (name.size() > 1 && name[0] == u'#') {
      const bool hex = name[1] == u'x';
      std::uint32_t value = 0;
      bool digits = name.size() > (hex ? 2u : 1u);
      for (std::size_t k = hex ? 2 : 1; k < name.size() && digits; ++k) {
        const char16_t c = name[k];
        int d = -1;
        if (c >= u'0' && c <= u'9') d = c - u'0';
        else if (hex && c >= u'a' && c <= u'f') d = c - u'a' + 10;
        if (d < 0) digits = false;
        else value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d), 0x110000);
      }
      if (digits) Append_Utf16(out, value == 0 ? 0xFFFD : value), done = true;
    } else {
      for (const Entity& e : kEntities)
        if (name == e.name) out.push_back(e.value), done = true;
    }
    if (done)
      i = semi;
    else
      out.push_back(s[i]);
  }
  return out;
}

std::optional<std::int32_t> Number(std::u16string_view s) {
  std::size_t i = 0;
  while (i < s.size() && Is_White(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  if (i >= s.size() || s[i] < u'0' || s[i] > u'9') return std::nullopt;
  std::int32_t v = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) v = std::min(v * 10 + (s[i] - u'0'), kMaxSizePx);
  return negative ? -v : v;
}

std::optional<Rgba> Color(std::u16string_view s) {
  std::size_t i = 0;
  if (!s.empty() && s[0] == u'#') i = 1;
  else if (s.size() > 1 && s[0] == u'0' && Lower(s[1]) == u'x') i = 2;
  std::uint32_t v = 0;
  std::size_t digits = 0;
  for (; i < s.size() && digits < 6; ++i, ++digits) {
    const char16_t c = Lower(s[i]);
    if (c >= u'0' && c <= u'9') v = v * 16 + (c - u'0');
    else if (c >= u'a' && c <= u'f') v = v * 16 + (c - u'a' + 10);
    else break;
  }
  if (digits == 0) return std::nullopt;
  return Rgba{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v), 255};
}

struct Tag {
  std::u16string name;  // lower case
  bool closing = false;
  std::vector<std::pair<std::u16string, std::u16string>> attributes;  // names lower case, values decoded

  std::optional<std::u16string_view> Attribute(std::u16string_view n) const {
    for (const auto& [key, value] : attributes)
      if (key == n) return std::u16string_view(value);
    return std::nullopt;
  }
};

// The tag between '<' and '>' (both excluded).
Tag Read_Tag(std::u16string_view s) {
  Tag tag;
  std::size_t i = 0;
  if (i < s.size() && s[i] == u'/') tag.closing = true, ++i;
  const auto name_end = [&](std::size_t from) {
    while (from < s.size() && !Is_White(s[from]) && s[from] != u'/' && s[from] != u'=') ++from;
    return from;
  };
  std::size_t end = name_end(i);
  tag.name = Lowered(s.substr(i, end - i));
  i = end;
  while (i < s.size()) {
    if (Is_White(s[i]) || s[i] == u'/') {
      ++i;
      continue;
    }
    end = name_end(i);
    if (end == i) {
      ++i;
      continue;
    }
    std::u16string key = Lowered(s.substr(i, end - i));
    i = end;
    while (i < s.size() && Is_White(s[i])) ++i;
    std::u16string value;
    if (i < s.size() && s[i] == u'=') {
      ++i;
      while (i < s.size() && Is_White(s[i])) ++i;
      if (i < s.size() && (s[i] == u'"' || s[i] == u'\'')) {
        const char16_t quote = s[i++];
        std::size_t close = s.find(quote, i);
        if (close == std::u16string_view::npos) close = s.size();
        value = Decoded_Entities(s.substr(i, close - i));
        i = std::min(close + 1, s.size());
      } else {
        std::size_t close = i;
        while (close < s.size() && !Is_White(s[close])) ++close;
        value = Decoded_Entities(s.substr(i, close - i));
        i = close;
      }
    }
    tag.attributes.emplace_back(std::move(key), std::move(value));
  }
  return tag;
}

// Where the tag that opens at `open` ('<') ends ('>'), quotes respected;
// npos when it does not.
std::size_t Tag_End(std::u16string_view s, std::size_t open) {
  if (s.substr(open, 4) == u"<!--") {
    const std::size_t close = s.find(u"-->", open + 4);
    return close == std::u16string_view::npos ? close : close + 2;
  }
  char16_t quote = 0;
  for (std::size_t i = open + 1; i < s.size(); ++i) {
    if (quote) {
      if (s[i] == quote) quote = 0;
    } else if (s[i] == u'"' || s[i] == u'\'') {
      quote = s[i];
    } else if (s[i] == u'>') {
      return i;
    }
  }
  return std::u16string_view::npos;
}

class Reader {
 public:
  Reader(const Text_Format& base, const Html_Options& options) : out_(base), options_(options) {}

  void Text(std::u16string_view raw) {
    std::u16string text = Decoded_Entities(raw);
    for (std::size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", at)) text.erase(at, 1);
    if (std::all_of(text.begin(), text.end(), Is_White)) return;
    if (options_.condense_white) {
      std::u16string condensed;
      for (char16_t c : text) {
        if (!Is_White(c)) condensed.push_back(c);
        else if (condensed.empty() || condensed.back() != u' ') condensed.push_back(u' ');
      }
      text = std::move(condensed);
    }
    Flush_Break();
    out_.Append(text, Current());
    at_paragraph_start_ = text.back() == u'\r' || text.back() == u'\n';
  }

  void Element(const Tag& tag) {
    if (tag.closing) return Close(tag.name);
    if (tag.name == u"br") return Line_Break();
    if (tag.name == u"tab") {
      Flush_Break();
      out_.Append(u"\t", Current());
      at_paragraph_start_ = false;
      return;
    }
    Format_Change change;
    bool block = false;
    if (tag.name == u"b") change.bold = true;
    else if (tag.name == u"i") change.italic = true;
    else if (tag.name == u"u") change.underline = true;
    else if (tag.name == u"font") Font(tag, change);
    else if (tag.name == u"a") change.url = Utf8_From_Utf16(tag.Attribute(u"href").value_or(u"")), change.target = Utf8_From_Utf16(tag.Attribute(u"target").value_or(u""));
    else if (tag.name == u"textformat") Paragraph_Layout(tag, change);
    else if (tag.name == u"p") block = true, change.align = Alignment(tag.Attribute(u"align"));
    else if (tag.name == u"li") block = true, change.bullet = true;
    else return;
    if (open_.size() >= kMaxOpenTags) return;
    if (block && options_.multiline) {
      Flush_Break();
      if (!at_paragraph_start_) Line_Break();
    }
    Text_Format format = Current();
    change.Apply_To(format);
    open_.push_back({tag.name, std::move(format)});
  }

  Styled_Text Finish() { return std::move(out_); }

 private:
  struct Open {
    std::u16string name;
    Text_Format format;
  };

  const Text_Format& Current() const { return open_.empty() ? out_.base() : open_.back().format; }

  void Line_Break() {
    if (!options_.multiline) return;
    Flush_Break();
    out_.Append(u"\r", Current());
    at_paragraph_start_ = true;
  }

  // A paragraph's end waits for what follows, so that the text does not end in a break.
  void Flush_Break() {
    if (!pending_break_) return;
    out_.Append(u"\r", *pending_break_);
    pending_break_.reset();
    at_paragraph_start_ = true;
  }

  void Close(const std::u16string& name) {
    const auto it = std::find_if(open_.rbegin(), open_.rend(), [&](const Open& o) { return o.name == name; });
    if (it == open_.rend()) return;
    if ((name == u"p" || name == u"li") && options_.multiline && !pending_break_) {
      pending_break_ = it->format;
    }
    open_.erase(std::next(it).base(), open_.end());
  }

  static std::optional<Align> Alignment(std::optional<std::u16string_view> value) {
    if (!value) return std::nullopt;
    const std::u16string v = Lowered(*value);
    if (v == u"left") return Align::Left;
    if (v == u"right") return Align::Right;
    if (v == u"center") return Align::Center;
    if (v == u"justify") return Align::Justify;
    return std::nullopt;
  }

  void Font(const Tag& tag, Format_Change& change) const {
    if (const auto face = tag.Attribute(u"face"); face && !face->empty()) change.font = Utf8_From_Utf16(*face);
    if (const auto size = tag.Attribute(u"size"); size && !size->empty()) {
      if (const auto v = Number(*size)) {
        const bool relative = (*size)[0] == u'+' || (*size)[0] == u'-';
        const std::int32_t px = relative ? Current().size / 20 + *v : *v;
        change.size = std::clamp(px, 0, kMaxSizePx) * 20;
      }
    }
    if (const auto color = tag.Attribute(u"color")) change.color = Color(*color);
    if (const auto spacing = tag.Attribute(u"letterspacing"))
      if (const auto v = Number(*spacing)) change.letter_spacing = *v * 20;
    if (const auto kerning = tag.Attribute(u"kerning"))
      if (const auto v = Number(*kerning)) change.kerning = *v != 0;
  }

  static void Paragraph_Layout(const Tag& tag, Format_Change& change) {
    const auto twips = [&](std::u16string_view name, std::optional<std::int32_t>& field) {
      if (const auto value = tag.Attribute(name))
        if (const auto v = Number(*value)) field = *v * 20;
    };
    twips(u"leftmargin", change.left_margin);
    twips(u"rightmargin", change.right_margin);
    twips(u"indent", change.indent);
    twips(u"blockindent", change.block_indent);
    twips(u"leading", change.leading);
    if (const auto stops = tag.Attribute(u"tabstops")) {
      std::vector<std::int32_t> list;
      std::size_t from = 0;
      while (from <= stops->size() && list.size() < 64) {
        std::size_t comma = stops->find(u',', from);
        if (comma == std::u16string_view::npos) comma = stops->size();
        if (const auto v = Number(stops->substr(from, comma - from))) list.push_back(*v * 20);
        from = comma + 1;
      }
      change.tab_stops = std::move(list);
    }
  }

  Styled_Text out_;
  Html_Options options_;
  std::vector<Open> open_;
  std::optional<Text_Format> pending_break_;
  bool at_paragraph_start_ = true;
};

}  // namespace

Styled_Text Parse_Html(std::u16string_view html, const Text_Format& base, const Html_Options& options) {
  Reader reader(base, options);
  std::size_t i = 0;
  while (i < html.size()) {
    const std::size_t open = html.find(u'<', i);
    reader.Text(html.substr(i, open == std::u16string_view::npos ? std::u16string_view::npos : open - i));
    if (open == std::u16string_view::npos) break;
    const std::size_t close = Tag_End(html, open);
    if (close == std::u16string_view::npos) break;
    const std::u16string_view inside = html.substr(open + 1, close - open - 1);
    if (!inside.empty() && inside[0] != u'!' && inside[0] != u'?') reader.Element(Read_Tag(inside));
    i = close + 1;
  }
  return reader.Finish();
}

}  // namespace tivolda::flash
