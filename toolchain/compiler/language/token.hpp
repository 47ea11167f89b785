// Tokens of the PureBasic subset. Keywords are identifiers; the parser knows
// them by name, case-insensitively.
#pragma once

#include <cstdint>
#include <string>

namespace pbc {

enum class Token_Kind {
  End_Of_File,
  End_Of_Line,  // also ':' between statements
  Identifier,   // Name or Name$
  Constant,     // #Name or #Name$ (text holds the name without '#')
  Integer,      // decimal, $hex, %binary, 'c'
  Float,
  String,       // text holds the bytes between the quotes
  Plus, Minus, Star, Slash, Percent, Ampersand, Pipe, Exclamation, Tilde,
  Shift_Left, Shift_Right,
  Equal, Not_Equal, Less, Less_Equal, Greater, Greater_Equal,
  Left_Paren, Right_Paren, Left_Bracket, Right_Bracket, Comma, Dot, Backslash, At, Question,
};

struct Token {
  Token_Kind kind = Token_Kind::End_Of_File;
  std::string text;
  std::int64_t integer = 0;
  double real = 0.0;
  int line = 1;
  bool glued = false;  // no blank between this token and the one before
  bool colon = false;  // an End_Of_Line that is a ':' separator
};

const char* Token_Name(Token_Kind kind);

}  // namespace pbc
