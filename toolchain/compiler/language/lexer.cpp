#include "lexer.hpp"

#include "ast.hpp"
#include "diagnostic.hpp"
#include "utf_text.hpp"

#include <cstdlib>
#include <string>

namespace pbc {

const char* Token_Name(Token_Kind kind) {
  switch (kind) {
    case Token_Kind::End_Of_File: return "end of file";
    case Token_Kind::End_Of_Line: return "end of line";
    case Token_Kind::Identifier: return "name";
    case Token_Kind::Constant: return "constant";
    case Token_Kind::Integer: return "number";
    case Token_Kind::Float: return "number";
    case Token_Kind::String: return "string";
    case Token_Kind::Plus: return "'+'";
    case Token_Kind::Minus: return "'-'";
    case Token_Kind::Star: return "'*'";
    case Token_Kind::Slash: return "'/'";
    case Token_Kind::Percent: return "'%'";
    case Token_Kind::Ampersand: return "'&'";
    case Token_Kind::Pipe: return "'|'";
    case Token_Kind::Exclamation: return "'!'";
    case Token_Kind::Tilde: return "'~'";
    case Token_Kind::Shift_Left: return "'<<'";
    case Token_Kind::Shift_Right: return "'>>'";
    case Token_Kind::Equal: return "'='";
    case Token_Kind::Not_Equal: return "'<>'";
    case Token_Kind::Less: return "'<'";
    case Token_Kind::Less_Equal: return "'<='";
    case Token_Kind::Greater: return "'>'";
    case Token_Kind::Greater_Equal: return "'>='";
    case Token_Kind::Left_Paren: return "'('";
    case Token_Kind::Right_Paren: return "')'";
    case Token_Kind::Left_Bracket: return "'['";
    case Token_Kind::Right_Bracket: return "']'";
    case Token_Kind::Comma: return "','";
    case Token_Kind::Dot: return "'.'";
    case Token_Kind::Backslash: return "'\\'";
    case Token_Kind::At: return "'@'";
    case Token_Kind::Question: return "'?'";
  }
  return "token";
}

namespace {

bool Is_Letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool Is_Digit(char c) { return c >= '0' && c <= '9'; }
bool Is_Hex_Digit(char c) {
  return Is_Digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
int Hex_Value(char c) {
  if (Is_Digit(c)) return c - '0';
  if (c >= 'a') return c - 'a' + 10;
  return c - 'A' + 10;
}

// A token after which '%' is the modulo operator rather than a binary number.
bool Ends_Value(const std::vector<Token>& tokens) {
  if (tokens.empty()) return false;
  switch (tokens.back().kind) {
    case Token_Kind::Identifier: case Token_Kind::Constant:
    case Token_Kind::Integer: case Token_Kind::Float:
    case Token_Kind::String: case Token_Kind::Right_Paren:
      return true;
    default:
      return false;
  }
}

class Lexer {
 public:
  explicit Lexer(std::string_view source) : src_(Without_Utf8_Bom(source)), utf8_(Has_Utf8_Bom(source)) {}

  std::vector<Token> Run() {
    bool glued = false;
    while (pos_ < src_.size()) {
      const char c = src_[pos_];
      if (c == ' ' || c == '\t' || c == '\r') { ++pos_; glued = false; continue; }
      if (c == ';') {
        while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
        continue;
      }
      Token t;
      t.line = line_;
      t.glued = glued;
      glued = true;
      if (c == '\n' && Continues_Line()) {  // the statement goes on on the next line
        ++pos_;
        ++line_;
        glued = false;
        continue;
      }
      if (c == '\n') {
        t.kind = Token_Kind::End_Of_Line;
        ++pos_;
        ++line_;
        glued = false;
      } else if (c == ':') {
        t.kind = Token_Kind::End_Of_Line;
        t.colon = true;
        ++pos_;
      } else if (Is_Letter(c)) {
        t.kind = Token_Kind::Identifier;
        t.text = Name();
      } else if (c == '#') {
        ++pos_;
        if (pos_ >= src_.size() || !Is_Letter(src_[pos_]))
          throw Compile_Error(line_, "A constant name is expected after '#'.");
        t.kind = Token_Kind::Constant;
        t.text = Name();
      } else if (Is_Digit(c)) {
        Decimal(t);
      } else if (c == '$') {
        ++pos_;
        if (pos_ >= src_.size() || !Is_Hex_Digit(src_[pos_]))
          throw Compile_Error(line_, "A hexadecimal number is expected after '$'.");
        t.kind = Token_Kind::Integer;
        t.integer = Radix(16);
      } else if (c == '%' && !Ends_Value(tokens_) && pos_ + 1 < src_.size() &&
                 (src_[pos_ + 1] == '0' || src_[pos_ + 1] == '1')) {
        ++pos_;
        t.kind = Token_Kind::Integer;
        t.integer = Radix(2);
      } else if (c == '"') {
        t.kind = Token_Kind::String;
        t.text = Plain_String();
        Check_Literal(t.text);
      } else if (c == '~' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '"') {
        ++pos_;
        t.kind = Token_Kind::String;
        t.text = Escaped_String();
        Check_Literal(t.text);
      } else if (c == '\'') {
        t.kind = Token_Kind::Integer;
        t.integer = Character();
      } else {
        Operator(t);
      }
      tokens_.push_back(std::move(t));
    }
    Token end;
    end.kind = Token_Kind::End_Of_File;
    end.line = line_;
    tokens_.push_back(end);
    return std::move(tokens_);
  }

 private:
  // A line that ends with '+', ',', '|', And, Or or XOr is split: the
  // next line continues it.
  bool Continues_Line() const {
    if (tokens_.empty()) return false;
    const Token& last = tokens_.back();
    switch (last.kind) {
      case Token_Kind::Plus: case Token_Kind::Comma: case Token_Kind::Pipe: return true;
      case Token_Kind::Identifier:
        for (const char* word : {"and", "or", "xor"})
          if (Fold_Name(last.text) == word) return true;
        return false;
      default: return false;
    }
  }

  std::string Name() {
    const std::size_t start = pos_;
    while (pos_ < src_.size() && (Is_Letter(src_[pos_]) || Is_Digit(src_[pos_]))) ++pos_;
    if (pos_ < src_.size() && src_[pos_] == '$') ++pos_;
    return std::string(src_.substr(start, pos_ - start));
  }

  std::int64_t Radix(int base) {
    std::uint64_t value = 0;
    int digits = 0;
    while (pos_ < src_.size()) {
      const char c = src_[pos_];
      const int d = base == 16 ? (Is_Hex_Digit(c) ? Hex_Value(c) : -1)
                               : (c == '0' || c == '1' ? c - '0' : -1);
      if (d < 0) break;
      if (++digits > (base == 16 ? 16 : 64))
        throw Compile_Error(line_, "Numeric constant too big.");
      value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
      ++pos_;
    }
    if (pos_ < src_.size() && (Is_Letter(src_[pos_]) || Is_Digit(src_[pos_])))
      throw Compile_Error(line_, "Malformed number.");
    return static_cast<std::int64_t>(value);
  }

  void Decimal(Token& t) {
    const std::size_t start = pos_;
    while (pos_ < src_.size() && Is_Digit(src_[pos_])) ++pos_;
    bool real = false;
    if (pos_ + 1 < src_.size() && src_[pos_] == '.' && Is_Digit(src_[pos_ + 1])) {
      real = true;
      ++pos_;
      while (pos_ < src_.size() && Is_Digit(src_[pos_])) ++pos_;
    }
    if (pos_ < src_.size() && (src_[pos_] == 'e' || src_[pos_] == 'E')) {
      std::size_t p = pos_ + 1;
      if (p < src_.size() && (src_[p] == '+' || src_[p] == '-')) ++p;
      if (p < src_.size() && Is_Digit(src_[p])) {
        real = true;
        pos_ = p;
        while (pos_ < src_.size() && Is_Digit(src_[pos_])) ++pos_;
      }
    }
    if (pos_ < src_.size() && (Is_Letter(src_[pos_]) || src_[pos_] == '$'))
      throw Compile_Error(line_, "Malformed number.");
    const std::string text(src_.substr(start, pos_ - start));
    t.text = text;
    if (real) {
      t.kind = Token_Kind::Float;
      t.real = std::strtod(text.c_str(), nullptr);
      return;
    }
    t.kind = Token_Kind::Integer;
    std::uint64_t value = 0;
    for (char c : text) {
      const auto d = static_cast<std::uint64_t>(c - '0');
      if (value > (UINT64_MAX - d) / 10) throw Compile_Error(line_, "Numeric constant too big.");
      value = value * 10 + d;
    }
    t.integer = static_cast<std::int64_t>(value);
  }

  std::string Plain_String() {
    ++pos_;
    const std::size_t start = pos_;
    while (pos_ < src_.size() && src_[pos_] != '"') {
      if (src_[pos_] == '\n') throw Compile_Error(line_, "String not terminated on this line.");
      ++pos_;
    }
    if (pos_ >= src_.size()) throw Compile_Error(line_, "String not terminated on this line.");
    std::string text(src_.substr(start, pos_ - start));
    ++pos_;
    return text;
  }

  std::string Escaped_String() {
    ++pos_;
    std::string text;
    while (true) {
      if (pos_ >= src_.size() || src_[pos_] == '\n')
        throw Compile_Error(line_, "String not terminated on this line.");
      char c = src_[pos_++];
      if (c == '"') break;
      if (c == '\\') {
        if (pos_ >= src_.size()) throw Compile_Error(line_, "String not terminated on this line.");
        const char e = src_[pos_++];
        switch (e) {
          case 'n': c = '\n'; break;
          case 'r': c = '\r'; break;
          case 't': c = '\t'; break;
          case 'a': c = '\a'; break;
          case 'b': c = '\b'; break;
          case 'f': c = '\f'; break;
          case 'v': c = '\v'; break;
          case '\\': c = '\\'; break;
          case '"': c = '"'; break;
          case '\'': c = '\''; break;
          default: throw Compile_Error(line_, std::string("Unknown escape sequence '\\") + e + "'.");
        }
      }
      text += c;
    }
    return text;
  }

  std::int64_t Character() {
    ++pos_;
    std::int64_t value = 0;
    int count = 0;
    while (pos_ < src_.size() && src_[pos_] != '\'') {
      if (src_[pos_] == '\n' || ++count > 2)
        throw Compile_Error(line_, "Malformed character constant.");
      value = value * 256 + static_cast<unsigned char>(src_[pos_++]);
    }
    if (pos_ >= src_.size() || count == 0) throw Compile_Error(line_, "Malformed character constant.");
    ++pos_;
    return value;
  }

  void Operator(Token& t) {
    const char c = src_[pos_];
    const char n = pos_ + 1 < src_.size() ? src_[pos_ + 1] : '\0';
    auto two = [&](Token_Kind k) { t.kind = k; pos_ += 2; };
    auto one = [&](Token_Kind k) { t.kind = k; pos_ += 1; };
    switch (c) {
      case '+': return one(Token_Kind::Plus);
      case '-': return one(Token_Kind::Minus);
      case '*': return one(Token_Kind::Star);
      case '/': return one(Token_Kind::Slash);
      case '%': return one(Token_Kind::Percent);
      case '&': return one(Token_Kind::Ampersand);
      case '|': return one(Token_Kind::Pipe);
      case '!': return one(Token_Kind::Exclamation);
      case '~': return one(Token_Kind::Tilde);
      case '(': return one(Token_Kind::Left_Paren);
      case ')': return one(Token_Kind::Right_Paren);
      case '[': return one(Token_Kind::Left_Bracket);
      case ']': return one(Token_Kind::Right_Bracket);
      case ',': return one(Token_Kind::Comma);
      case '.': return one(Token_Kind::Dot);
      case '\\': return one(Token_Kind::Backslash);
      case '@': return one(Token_Kind::At);
      case '?': return one(Token_Kind::Question);
      case '=':
        if (n == '<') return two(Token_Kind::Less_Equal);
        if (n == '>') return two(Token_Kind::Greater_Equal);
        return one(Token_Kind::Equal);
      case '<':
        if (n == '>') return two(Token_Kind::Not_Equal);
        if (n == '=') return two(Token_Kind::Less_Equal);
        if (n == '<') return two(Token_Kind::Shift_Left);
        return one(Token_Kind::Less);
      case '>':
        if (n == '=') return two(Token_Kind::Greater_Equal);
        if (n == '>') return two(Token_Kind::Shift_Right);
        return one(Token_Kind::Greater);
      default:
        break;
    }
    const auto byte = static_cast<unsigned char>(c);
    std::string shown = byte >= 0x20 && byte < 0x7F ? std::string("'") + c + "'"
                                                    : "byte " + std::to_string(byte);
    throw Compile_Error(line_, "Unexpected character " + shown + " outside a string.");
  }

  // A unicode program's source without the byte-order mark holds only
  // ASCII in its strings (IncludeBinary paths too). A literal holds at
  // most 8192 characters.
  void Check_Literal(const std::string& text) const {
    std::size_t characters = 0;
    for (char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte > 127 && !utf8_)
        throw Compile_Error(line_, "A string with characters above 127 needs a UTF-8 source file with its byte-order mark.");
      if ((byte & 0xC0) != 0x80) ++characters;  // not a continuation byte of UTF-8
    }
    if (characters > kMaxLiteral) throw Compile_Error(line_, "A literal string can't be bigger than 8192 characters.");
  }
  static constexpr std::size_t kMaxLiteral = 8192;

  std::string_view src_;
  bool utf8_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::vector<Token> tokens_;
};

}  // namespace

std::vector<Token> Tokenize(std::string_view source) { return Lexer(source).Run(); }

}  // namespace pbc
