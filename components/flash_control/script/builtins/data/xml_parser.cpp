// The XML reader: one pass over the text with a stack of open elements.
#include "xml_parser.hpp"

namespace tivolda::flash::script {

namespace {

bool Space(char16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool All_Space(Text_View s) {
  for (char16_t c : s)
    if (!Space(c)) return false;
  return true;
}

// The entities of a text or attribute value replaced.
Text Decode(Text_View s) {
  Text out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    const std::size_t semi = s.find(u';', i + 1);
    if (semi == Text_View::npos || semi - i > 10) {
      out += s[i];
      continue;
    }
    const Text_View name = s.substr(i + 1, semi - i - 1);
    char32_t c = 0;
    if (name == u"lt") c = '<';
    else if (name == u"gt") c = '>';
    else if (name == u"amp") c = '&';
    else if (name == u"quot") c = '"';
    else if (name == u"apos") c = '\'';
    else if (name.size() >= 2 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      std::uint32_t v = 0;
      bool ok = name.size() > (hex ? 2u : 1u);
      for (std::size_t k = hex ? 2 : 1; k < name.size() && ok; ++k) {
        const char16_t d = name[k];
        int digit = -1;
        if (d >= '0' && d <= '9') digit = d - '0';
        else if (hex && d >= 'a' && d <= 'f') digit = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F') digit = d - 'A' + 10;
        ok = digit >= 0 && v < 0x110000;
        v = v * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
      }
      if (ok && v > 0 && v < 0x110000) c = v;
    }
    if (c == 0) {
      out += s[i];
      continue;
    }
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i = semi;
  }
  return out;
}

class Reader {
 public:
  Reader(Text_View s, bool ignore_white) : s_(s), ignore_white_(ignore_white) {
    out_.items.emplace_back();
    out_.items[0].name.clear();
    open_.push_back(0);
  }

  Xml_Reading Run() {
    while (pos_ < s_.size() && out_.status == Xml_Ok) {
      if (s_[pos_] == '<') Markup();
      else Text_Run();
    }
    if (out_.status == Xml_Ok && open_.size() > 1) out_.status = Xml_Element_Open;
    return std::move(out_);
  }

 private:
  bool At(Text_View prefix) const { return s_.substr(pos_, prefix.size()) == prefix; }

  bool Add(Xml_Item item) {
    if (out_.items.size() >= kMaxXmlNodes) {
      out_.status = Xml_Too_Big;
      return false;
    }
    out_.items.push_back(std::move(item));
    out_.items[open_.back()].children.push_back(out_.items.size() - 1);
    return true;
  }

  void Add_Text(Text value, bool cdata) {
    if (!cdata && ignore_white_ && All_Space(value)) return;
    Xml_Item t;
    t.element = false;
    t.value = std::move(value);
    Add(std::move(t));
  }

  void Text_Run() {
    const std::size_t end = std::min(s_.find(u'<', pos_), s_.size());
    Add_Text(Decode(s_.substr(pos_, end - pos_)), false);
    pos_ = end;
  }

  // Up to and past `close`; false (with the status) when it never comes.
  bool Skip_Past(Text_View close, int status, Text_View* inside = nullptr, std::size_t from = 0) {
    const std::size_t end = s_.find(close, pos_ + from);
    if (end == Text_View::npos) {
      out_.status = status;
      return false;
    }
    if (inside) *inside = s_.substr(pos_, end + close.size() - pos_);
    pos_ = end + close.size();
    return true;
  }

  void Markup() {
    Text_View whole;
    if (At(u"<?")) {
      if (Skip_Past(u"?>", Xml_Declaration_Open, &whole, 2)) out_.xml_decl = Text(whole);
    } else if (At(u"<!--")) {
      Skip_Past(u"-->", Xml_Comment_Open, nullptr, 4);
    } else if (At(u"<![CDATA[")) {
      const std::size_t start = pos_ + 9;
      if (Skip_Past(u"]]>", Xml_Cdata_Open, nullptr, 9)) Add_Text(Text(s_.substr(start, pos_ - 3 - start)), true);
    } else if (At(u"<!")) {
      if (Skip_Past(u">", Xml_Doctype_Open, &whole, 2)) out_.doctype = Text(whole);
    } else if (At(u"</")) {
      End_Tag();
    } else {
      Start_Tag();
    }
  }

  void End_Tag() {
    std::size_t p = pos_ + 2;
    const std::size_t name_start = p;
    while (p < s_.size() && !Space(s_[p]) && s_[p] != '>' && s_[p] != '/') ++p;
    const Text_View name = s_.substr(name_start, p - name_start);
    const std::size_t close = s_.find(u'>', p);
    if (name.empty() || close == Text_View::npos) {
      out_.status = Xml_Malformed;
      return;
    }
    pos_ = close + 1;
    if (open_.size() > 1 && out_.items[open_.back()].name == name) {
      open_.pop_back();
      return;
    }
    for (std::size_t i = 1; i < open_.size(); ++i)
      if (out_.items[open_[i]].name == name) {
        out_.status = Xml_Element_Open;
        return;
      }
    out_.status = Xml_End_Unmatched;
  }

  void Start_Tag() {
    std::size_t p = pos_ + 1;
    const std::size_t name_start = p;
    while (p < s_.size() && !Space(s_[p]) && s_[p] != '>' && !(s_[p] == '/' && p + 1 < s_.size() && s_[p + 1] == '>'))
      ++p;
    Xml_Item e;
    e.name = Text(s_.substr(name_start, p - name_start));
    if (e.name.empty()) {
      out_.status = Xml_Malformed;
      return;
    }
    while (true) {
      while (p < s_.size() && Space(s_[p])) ++p;
      if (p >= s_.size()) {
        out_.status = Xml_Malformed;
        return;
      }
      if (s_[p] == '>' || (s_[p] == '/' && p + 1 < s_.size() && s_[p + 1] == '>')) break;
      // name = "value" or 'value'
      const std::size_t attr_start = p;
      while (p < s_.size() && !Space(s_[p]) && s_[p] != '=' && s_[p] != '>' && s_[p] != '/') ++p;
      const Text_View attr = s_.substr(attr_start, p - attr_start);
      while (p < s_.size() && Space(s_[p])) ++p;
      if (attr.empty() || p >= s_.size() || s_[p] != '=') {
        out_.status = Xml_Malformed;
        return;
      }
      ++p;
      while (p < s_.size() && Space(s_[p])) ++p;
      if (p >= s_.size() || (s_[p] != '"' && s_[p] != '\'')) {
        out_.status = Xml_Malformed;
        return;
      }
      const std::size_t value_end = s_.find(s_[p], p + 1);
      if (value_end == Text_View::npos) {
        out_.status = Xml_Attribute_Open;
        return;
      }
      Text value = Decode(s_.substr(p + 1, value_end - p - 1));
      bool replaced = false;
      Text name = Decode(attr);
      for (auto& [n, v] : e.attributes)
        if (n == name) v = value, replaced = true;
      if (!replaced) e.attributes.emplace_back(std::move(name), std::move(value));
      p = value_end + 1;
    }
    const bool empty = s_[p] == '/';
    pos_ = p + (empty ? 2 : 1);
    if (!Add(std::move(e))) return;
    if (!empty) {
      if (open_.size() > kMaxXmlDepth) {
        out_.status = Xml_Too_Big;
        return;
      }
      open_.push_back(out_.items.size() - 1);
    }
  }

  Text_View s_;
  bool ignore_white_;
  std::size_t pos_ = 0;
  Xml_Reading out_;
  std::vector<std::size_t> open_;
};

}  // namespace

Xml_Reading Read_Xml(Text_View text, bool ignore_white) { return Reader(text, ignore_white).Run(); }

Text Xml_Escape(Text_View s) {
  Text out;
  for (char16_t c : s) {
    switch (c) {
      case '&': out += u"&amp;"; break;
      case '<': out += u"&lt;"; break;
      case '>': out += u"&gt;"; break;
      case '"': out += u"&quot;"; break;
      case '\'': out += u"&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace tivolda::flash::script
