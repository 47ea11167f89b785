#include "diagnostic.hpp"
#include "lexer.hpp"
#include "parser.hpp"
#include "utf_text.hpp"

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
  const auto t = Tokenize("Movie$ = #Window_Main$ + \"a;x\" ; comment \xD3\xCE\r\nb : c");
  ASSERT_EQ(t.size(), 10u);
  EXPECT_EQ(t[0].kind, Token_Kind::Identifier);
  EXPECT_EQ(t[0].text, "Movie$");
  EXPECT_EQ(t[2].kind, Token_Kind::Constant);
  EXPECT_EQ(t[2].text, "Window_Main$");
  EXPECT_EQ(t[4].kind, Token_Kind::String);
  EXPECT_EQ(t[4].text, "a;x");
  EXPECT_EQ(t[5].kind, Token_Kind::End_Of_Line);
  EXPECT_EQ(t[6].line, 2);
  EXPECT_TRUE(t[7].colon);
  EXPECT_EQ(t[9].kind, Token_Kind::End_Of_File);
}

TEST(Lexer, Utf8SourceWithItsByteOrderMark) {
  // 游戏 in UTF-8, in a string and an IncludeBinary path.
  const std::string source = "\xEF\xBB\xBFx$ = \"\xE6\xB8\xB8\xE6\x88\x8F\"\r\n"
                             "DataSection\r\nA:\r\nIncludeBinary \"\xE6\xB8\xB8.bin\"\r\nEndDataSection\r\n";
  const auto t = Tokenize(source);
  EXPECT_EQ(t[0].kind, Token_Kind::Identifier);
  EXPECT_EQ(t[0].text, "x$");
  EXPECT_EQ(t[2].text, "\xE6\xB8\xB8\xE6\x88\x8F");
  const Program p = Parse(source);
  EXPECT_TRUE(p.utf8);
  EXPECT_EQ(p.statements.back().blocks[0][1].name, "\xE6\xB8\xB8.bin");
  EXPECT_FALSE(Parse("x = 1").utf8);
}

TEST(Utf_Text, ConvertsBothWaysAndReplacesMalformedSequences) {
  EXPECT_EQ(Utf8_To_Utf16("a\xE6\xB8\xB8\xF0\x9F\x98\x80"), std::u16string(u"a\u6E38\U0001F600"));
  EXPECT_EQ(Utf16_To_Utf8(u"a\u6E38\U0001F600"), "a\xE6\xB8\xB8\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8_To_Utf16("\xE6\xB8x"), std::u16string(u"\uFFFDx"));
  EXPECT_EQ(Utf8_To_Utf16("\xC0\xAF!"), std::u16string(u"\uFFFD!"));
  EXPECT_EQ(Utf8_To_Utf16("\xFF"), std::u16string(u"\uFFFD"));
  EXPECT_EQ(Utf16_To_Utf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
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
      // Without the byte-order mark a string holds only ASCII.
      {"a$ = \"x\"\nb$ = \"\xD3\xCE\"", 2, "needs a UTF-8 source file with its byte-order mark"},
      {"\n\nb$ = ~\"\xE6\xB8\xB8\\n\"", 3, "needs a UTF-8 source file"},
      {"DataSection\n  IncludeBinary \"\xD3\xCE.bin\"\nEndDataSection", 2, "needs a UTF-8 source file"},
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
