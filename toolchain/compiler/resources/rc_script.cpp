#include "rc_script.hpp"

#include "diagnostic.hpp"

#include <map>

namespace pbc {
namespace {

enum class Kind { End, Name, Number, String, Comma, Open, Close, Line_Break };

struct Item {
  Kind kind = Kind::End;
  std::string text;
  std::uint64_t number = 0;
  int line = 1;
};

bool Is_Lead_Byte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool Is_Name_Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

class Script_Parser {
 public:
  explicit Script_Parser(std::string_view s) : s_(s) {}

  // script := { define | blank } versioninfo { blank }
  Version_Info Run() {
    Version_Info info;
    bool seen = false;
    while (true) {
      Item t = Next();
      if (t.kind == Kind::Line_Break) continue;
      if (t.kind == Kind::End) break;
      if (t.kind == Kind::Name && t.text == "#define") {
        Define(t.line);
        continue;
      }
      Item word = Next();
      if (t.kind != Kind::Number || word.kind != Kind::Name || !Same(word.text, "VERSIONINFO"))
        Fail(t.line, "Unsupported resource statement; only VERSIONINFO is accepted.");
      if (seen) Fail(t.line, "Only one VERSIONINFO resource is allowed.");
      if (t.number == 0 || t.number > 0xFFFF) Fail(t.line, "Resource id out of range.");
      info.id = static_cast<std::uint16_t>(t.number);
      Version_Body(info);
      seen = true;
    }
    if (!seen) Fail(line_, "The script holds no VERSIONINFO resource.");
    return info;
  }

 private:
  [[noreturn]] static void Fail(int line, const std::string& message) {
    throw Compile_Error(line, "Resource script: " + message);
  }
  static bool Same(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
      if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    return i == a.size() && b[i] == '\0';
  }

  // define := '#define' name value-to-end-of-line
  void Define(int line) {
    Item name = Next();
    if (name.kind != Kind::Name) Fail(line, "'#define' needs a name.");
    Item value = Next();
    if (value.kind != Kind::Number) Fail(line, "'#define " + name.text + "' needs a number.");
    Item end = Next();
    if (end.kind != Kind::Line_Break && end.kind != Kind::End) Fail(line, "Unexpected text after '#define'.");
    defines_[name.text] = value.number;
  }

  // fixed-part := { ( FILEVERSION | PRODUCTVERSION ) n,n,n,n | FILEFLAGSMASK n
  //               | FILEFLAGS n | FILEOS n | FILETYPE n | FILESUBTYPE n }
  // versioninfo := id 'VERSIONINFO' fixed-part '{' { block } '}'
  void Version_Body(Version_Info& info) {
    while (true) {
      Item t = Skip_Breaks();
      if (t.kind == Kind::Open) break;
      if (t.kind != Kind::Name) Fail(t.line, "'{' expected after the VERSIONINFO header.");
      if (Same(t.text, "FILEVERSION") || Same(t.text, "PRODUCTVERSION")) {
        std::uint32_t parts[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4; ++i) {
          if (i > 0) Expect(Kind::Comma, "',' between the four version numbers");
          const std::uint64_t v = Value(Next());
          if (v > 0xFFFF) Fail(t.line, "A version number part must be at most 65535.");
          parts[i] = static_cast<std::uint32_t>(v);
        }
        const std::uint32_t ms = parts[0] << 16 | parts[1], ls = parts[2] << 16 | parts[3];
        if (Same(t.text, "FILEVERSION")) info.file_version_ms = ms, info.file_version_ls = ls;
        else info.product_version_ms = ms, info.product_version_ls = ls;
      } else {
        std::uint32_t* field = Same(t.text, "FILEFLAGSMASK") ? &info.flags_mask
                               : Same(t.text, "FILEFLAGS")   ? &info.flags
                               : Same(t.text, "FILEOS")      ? &info.os
                               : Same(t.text, "FILETYPE")    ? &info.type
                               : Same(t.text, "FILESUBTYPE") ? &info.subtype
                                                             : nullptr;
        if (field == nullptr) Fail(t.line, "Unknown VERSIONINFO statement '" + t.text + "'.");
        const std::uint64_t v = Value(Next());
        if (v > 0xFFFFFFFFu) Fail(t.line, "Value out of range.");
        *field = static_cast<std::uint32_t>(v);
      }
    }
    while (true) {
      Item t = Skip_Breaks();
      if (t.kind == Kind::Close) return;
      Block(t, info);
    }
  }

  // block := 'BLOCK' "StringFileInfo" '{' { 'BLOCK' string '{' { value } '}' } '}'
  //        | 'BLOCK' "VarFileInfo" '{' 'VALUE' "Translation" ',' n { ',' n } '}'
  void Block(const Item& t, Version_Info& info) {
    if (t.kind != Kind::Name || !Same(t.text, "BLOCK")) Fail(t.line, "'BLOCK' expected.");
    Item name = Next();
    if (name.kind != Kind::String) Fail(name.line, "A block name string is expected after 'BLOCK'.");
    Open_Brace();
    if (name.text == "StringFileInfo") {
      while (true) {
        Item u = Skip_Breaks();
        if (u.kind == Kind::Close) return;
        if (u.kind != Kind::Name || !Same(u.text, "BLOCK")) Fail(u.line, "'BLOCK' expected in StringFileInfo.");
        Item key = Next();
        if (key.kind != Kind::String || key.text.size() != 8 ||
            key.text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
          Fail(key.line, "A string table needs an eight-digit hexadecimal name such as \"000004b0\".");
        String_Table table;
        table.key = key.text;
        Open_Brace();
        while (true) {
          Item v = Skip_Breaks();
          if (v.kind == Kind::Close) break;
          if (v.kind != Kind::Name || !Same(v.text, "VALUE")) Fail(v.line, "'VALUE' expected in a string table.");
          Item value_name = Next();
          if (value_name.kind != Kind::String) Fail(v.line, "A value name string is expected after 'VALUE'.");
          Expect(Kind::Comma, "','");
          Item text = Next();
          if (text.kind != Kind::String) Fail(v.line, "A string is expected as the value of \"" + value_name.text + "\".");
          std::string value = text.text;
          if (!value.empty() && value.back() == '\0') value.pop_back();
          if (value.find('\0') != std::string::npos) Fail(v.line, "A string value can hold '\\0' only at its end.");
          table.values.emplace_back(value_name.text, value);
        }
        info.string_tables.push_back(std::move(table));
      }
    }
    if (name.text == "VarFileInfo") {
      while (true) {
        Item v = Skip_Breaks();
        if (v.kind == Kind::Close) return;
        if (v.kind != Kind::Name || !Same(v.text, "VALUE")) Fail(v.line, "'VALUE' expected in VarFileInfo.");
        Item value_name = Next();
        if (value_name.kind != Kind::String || value_name.text != "Translation")
          Fail(v.line, "Only the \"Translation\" value is allowed in VarFileInfo.");
        do {
          Expect(Kind::Comma, "','");
          const std::uint64_t n = Value(Next());
          if (n > 0xFFFF) Fail(v.line, "A translation number must be at most 0xFFFF.");
          info.translations.push_back(static_cast<std::uint16_t>(n));
        } while (Peek().kind == Kind::Comma);
        if (info.translations.size() % 2 != 0) Fail(v.line, "Translations come in pairs: language, code page.");
      }
    }
    Fail(name.line, "Unknown block \"" + name.text + "\"; StringFileInfo or VarFileInfo expected.");
  }

  std::uint64_t Value(const Item& t) {
    if (t.kind == Kind::Number) return t.number;
    if (t.kind == Kind::Name) {
      auto it = defines_.find(t.text);
      if (it != defines_.end()) return it->second;
      Fail(t.line, "Unknown name '" + t.text + "'; define it with '#define'.");
    }
    Fail(t.line, "A number is expected.");
  }

  void Open_Brace() {
    Item t = Skip_Breaks();
    if (t.kind != Kind::Open) Fail(t.line, "'{' expected.");
  }
  void Expect(Kind k, const char* what) {
    Item t = Next();
    if (t.kind != k) Fail(t.line, std::string(what) + " expected.");
  }
  Item Skip_Breaks() {
    Item t;
    do t = Next();
    while (t.kind == Kind::Line_Break);
    if (t.kind == Kind::End) Fail(t.line, "Unexpected end of the script; a '}' is missing.");
    return t;
  }

  Item Peek() {
    const std::size_t pos = pos_;
    const int line = line_;
    Item t = Next();
    pos_ = pos;
    line_ = line;
    return t;
  }

  Item Next() {
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c == ' ' || c == '\t' || c == '\r') { ++pos_; continue; }
      if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
        continue;
      }
      break;
    }
    Item t;
    t.line = line_;
    if (pos_ >= s_.size()) return t;
    const char c = s_[pos_];
    if (c == '\n') { ++pos_; ++line_; t.kind = Kind::Line_Break; return t; }
    if (c == ',') { ++pos_; t.kind = Kind::Comma; return t; }
    if (c == '{') { ++pos_; t.kind = Kind::Open; return t; }
    if (c == '}') { ++pos_; t.kind = Kind::Close; return t; }
    if (c == '"') { t.kind = Kind::String; t.text = String(); return t; }
    if (c >= '0' && c <= '9') { t.kind = Kind::Number; t.number = Number(); return t; }
    if (Is_Name_Char(c) || c == '#') {
      const std::size_t start = pos_++;
      while (pos_ < s_.size() && Is_Name_Char(s_[pos_])) ++pos_;
      t.kind = Kind::Name;
      t.text = std::string(s_.substr(start, pos_ - start));
      return t;
    }
    Fail(line_, std::string("Unexpected character '") + c + "'.");
  }

  std::uint64_t Number() {
    std::uint64_t v = 0;
    int base = 10;
    if (s_[pos_] == '0' && pos_ + 1 < s_.size() && (s_[pos_ + 1] == 'x' || s_[pos_ + 1] == 'X')) {
      base = 16;
      pos_ += 2;
    }
    int digits = 0;
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0) break;
      v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
      if (v > 0xFFFFFFFFu) Fail(line_, "Number out of range.");
      ++digits;
      ++pos_;
    }
    if (digits == 0 || (pos_ < s_.size() && Is_Name_Char(s_[pos_]))) Fail(line_, "Malformed number.");
    if (pos_ < s_.size() && (s_[pos_] == 'L' || s_[pos_] == 'l')) ++pos_;
    return v;
  }

  // string := '"' { byte | '""' | '\' escape } '"'
  std::string String() {
    ++pos_;
    std::string out;
    while (true) {
      if (pos_ >= s_.size() || s_[pos_] == '\n') Fail(line_, "String not terminated on this line.");
      const char c = s_[pos_];
      if (Is_Lead_Byte(static_cast<unsigned char>(c)) && pos_ + 1 < s_.size() && s_[pos_ + 1] != '\n') {
        out += c;
        out += s_[pos_ + 1];
        pos_ += 2;
        continue;
      }
      ++pos_;
      if (c == '"') {
        if (pos_ < s_.size() && s_[pos_] == '"') {
          out += '"';
          ++pos_;
          continue;
        }
        return out;
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) Fail(line_, "String not terminated on this line.");
      const char e = s_[pos_++];
      if (e >= '0' && e <= '7') {  // \ooo: up to three octal digits
        unsigned value = static_cast<unsigned>(e - '0');
        for (int i = 0; i < 2 && pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '7'; ++i)
          value = value * 8 + static_cast<unsigned>(s_[pos_++] - '0');
        if (value > 0xFF) Fail(line_, "Octal escape out of range in a string.");
        out += static_cast<char>(value);
        continue;
      }
      if (e == 'x' || e == 'X') {  // \xhh
        unsigned value = 0;
        int digits = 0;
        for (; digits < 2 && pos_ < s_.size(); ++digits) {
          const char h = s_[pos_];
          const int d = (h >= '0' && h <= '9') ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                      : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
          if (d < 0) break;
          value = value * 16 + static_cast<unsigned>(d);
          ++pos_;
        }
        if (digits == 0) Fail(line_, "A hexadecimal digit is expected after '\\x' in a string.");
        out += static_cast<char>(value);
        continue;
      }
      switch (e) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        default: Fail(line_, std::string("Unknown escape sequence '\\") + e + "' in a string.");
      }
    }
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::map<std::string, std::uint64_t> defines_;
};

}  // namespace

Version_Info Parse_Version_Script(std::string_view script) { return Script_Parser(script).Run(); }

}  // namespace pbc
