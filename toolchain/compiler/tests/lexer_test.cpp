#include "diagnostic.hpp"
#include "lexer.hpp"

#include <gtest/gtest.h>

namespace pbc {
namespace {

TEST(Lexer, NumbersInEveryNotation) {
  struct Case { const char* source; std::int64_t value; };
  const Case cases[] = {
      {"x = 42", 42}, {"x = $FF", 255}, {"x = $D27CDB6C", 0xD27CDB6C}, {"x = %1010", 10},
      {"x = 'A'", 65}, {"x = 197266", 197266}, {"x = $FFFFFFFFFFFFFFFF", -1},
  };
  for (const Case& c : cases) {
    const auto tokens = Tokenize(c.source);
    ASSERT_EQ(tokens.size(), 4u) << c.source;
    EXPECT_EQ(tokens[2].kind, Token_Kind::Integer) << c.source;
    EXPECT_EQ(tokens[2].integer, c.value) << c.source;
  }
}

TEST(Lexer, PercentIsModuloAfterAValueAndBinaryElsewhere) {
  const auto mod = Tokenize("a % 10");
  EXPECT_EQ(mod[1].kind, Token_Kind::Percent);
  EXPECT_EQ(mod[2].integer, 10);
  const auto bin = Tokenize("a = %10");
  EXPECT_EQ(bin[2].kind, Token_Kind::Integer);
  EXPECT_EQ(bin[2].integer, 2);
}

TEST(Lexer, NamesConstantsStringsCommentsAndSeparators) {
  const auto t = Tokenize("Movie$ = #Window_Main$ + \"\xD3\xCE;x\" ; comment\r\nb : c");
  ASSERT_EQ(t.size(), 10u);
  EXPECT_EQ(t[0].kind, Token_Kind::Identifier);
  EXPECT_EQ(t[0].text, "Movie$");
  EXPECT_EQ(t[2].kind, Token_Kind::Constant);
  EXPECT_EQ(t[2].text, "Window_Main$");
  EXPECT_EQ(t[4].kind, Token_Kind::String);
  EXPECT_EQ(t[4].text, "\xD3\xCE;x");
  EXPECT_EQ(t[5].kind, Token_Kind::End_Of_Line);
  EXPECT_EQ(t[6].line, 2);
  EXPECT_TRUE(t[7].colon);
  EXPECT_EQ(t[9].kind, Token_Kind::End_Of_File);
}

TEST(Lexer, GluedMarksTypeSuffixesAndPointers) {
  const auto t = Tokenize("*flash.IShockwaveFlash url.p-unicode");
  EXPECT_EQ(t[0].kind, Token_Kind::Star);
  EXPECT_TRUE(t[1].glued);
  EXPECT_EQ(t[2].kind, Token_Kind::Dot);
  EXPECT_TRUE(t[2].glued);
  EXPECT_FALSE(t[4].glued);
}

TEST(Lexer, ErrorsNameTheirLine) {
  struct Case { const char* source; int line; const char* message; };
  const Case cases[] = {
      {"a = 1\nb = \"open", 2, "String not terminated"},
      {"a = 1\n\nb = 12abc", 3, "Malformed number"},
      {"a = $", 1, "hexadecimal"},
      {"x = 1\n# = 2", 2, "constant name"},
      {"a = 1 ` 2", 1, "Unexpected character"},
      {"a = ~\"\\q\"", 1, "escape"},
      {"a = 99999999999999999999", 1, "too big"},
  };
  for (const Case& c : cases) {
    try {
      Tokenize(c.source);
      ADD_FAILURE() << "accepted: " << c.source;
    } catch (const Compile_Error& e) {
      EXPECT_EQ(e.line(), c.line) << c.source;
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace pbc
