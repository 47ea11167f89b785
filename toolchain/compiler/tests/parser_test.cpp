#include "diagnostic.hpp"
#include "parser.hpp"

#include <gtest/gtest.h>

namespace pbc {
namespace {

TEST(Parser, AcceptsTheLanguageSubset) {
  const char* const snippets[] = {
      "",
      "; only a comment\r\n",
      "a = 1 : b = 2 : c$ = \"x\"",
      "If a = 1 : b = 2 : ElseIf a = 2 : b = 3 : Else : b = 4 : EndIf",
      "IF a : ENDIF",
      "Select a\n  Case 1, 2\n    b = 1\n  Case 3 To 5\n  Default\n    b = 0\nEndSelect",
      "Repeat\n  a = a + 1\nUntil a > 10",
      "Repeat : Break : ForEver",
      "While a < 10 : a = a + 1 : Wend",
      "For i = 0 To 10 Step 2\n  Continue\nNext i",
      "Procedure.s Name(a, b$ = \"x\", *p.IUnknown)\n  Protected c.l = 1\n  ProcedureReturn b$\nEndProcedure",
      "Declare ReSize()\nProcedure ReSize()\nEndProcedure",
      "Import \"atl.lib\"\n  AtlAxWinInit()\n  AtlAxCreateControl(url.p-unicode,win.l,stream.l,iunknown.l)\nEndImport",
      "Interface IShockwaveFlash Extends IDispatch\n  get_ReadyState(a.l)\n  LoadMovie(layer.l, url.p-bstr)\nEndInterface",
      "Structure Pair\n  a.l\n  *b\nEndStructure",
      "Enumeration\n  #A\n  #B = 5\nEndEnumeration",
      "Enumeration 10 Step 2 : #X : EndEnumeration",
      "#Size = 20 * 3",
      "Global Quit, Movie$, *flash.IShockwaveFlash, Wait_Time.l = 5000",
      "DataSection\n  Click_Sound:\n    IncludeBinary \"c:\\a b\\x.wav\"\n  IID:\n    Data.l $D27CDB6C\n    Data.w $AE6D, $11CF\n    Data.b $96,$B8\nEndDataSection",
      "x = ?End_Label - ?Start_Label",
      "SetTimer_(WindowID(0), 0, 100, @TimerEvent())",
      "*flash\\LoadMovie(0, Movie$)",
      "a = -b * (c + 1) << 2 | ~d & $FF",
      "If Not a And b Or c XOr d : EndIf",
      "a = b % 3 ! 1",
      "End",
      "End 1",
      "x = r\\left",
      "Title$ = \"a\" + Chr(34) + \"b\"",
      "EnableExplicit",
      "Folder$ + \"\\\" : n - 1 : n * 2 : n / 2 : n & 3 : n | 4 : n ! 5",
  };
  for (const char* s : snippets) {
    try {
      Parse(s);
    } catch (const Compile_Error& e) {
      ADD_FAILURE() << s << "\n  -> line " << e.line() << ": " << e.what();
    }
  }
}

TEST(Parser, BuildsTheTreeForACall) {
  const Program p = Parse("\nAddGadgetItem(#Panel_Left, -1, \"  x  \")");
  ASSERT_EQ(p.statements.size(), 1u);
  const Stmt& s = p.statements[0];
  EXPECT_EQ(s.kind, Stmt_Kind::Expression);
  EXPECT_EQ(s.line, 2);
  ASSERT_EQ(s.exprs[0]->args.size(), 3u);
  EXPECT_EQ(s.exprs[0]->args[1]->kind, Expr_Kind::Unary);
  EXPECT_EQ(s.exprs[0]->args[2]->text, "  x  ");
}

TEST(Parser, PrecedenceOfMultiplicationOverAddition) {
  const Program p = Parse("a = 1 + 2 * 3");
  const Expr& e = *p.statements[0].exprs[0];
  ASSERT_EQ(e.kind, Expr_Kind::Binary);
  EXPECT_EQ(e.binary, Binary_Op::Add);
  EXPECT_EQ(e.args[1]->binary, Binary_Op::Multiply);
}

TEST(Parser, RejectsWithTheLineOfTheFault) {
  struct Case { const char* source; int line; const char* message; };
  const Case cases[] = {
      {"a = 1\nIf a\n  b = 2\n", 2, "'If' without 'EndIf'"},
      {"a = 1\nEndIf", 2, "'EndIf' without 'If'"},
      {"While 1\nWend\nWend", 3, "'Wend' without 'While'"},
      {"For i = 1 To 2\nNext j", 2, "does not match"},
      {"Procedure A()\n  Procedure B()\n  EndProcedure\nEndProcedure", 2, "inside another procedure"},
      {"Procedure A()\n  a = 1\n", 1, "'Procedure' without 'EndProcedure'"},
      {"Select a\n  b = 1\nEndSelect", 2, "'Case' or 'Default'"},
      {"If a : Else : Else : EndIf", 1, "twice"},
      {"a = (1 + 2", 1, "')' expected"},
      {"a = 1 +", 1, "expression is expected"},
      {"a 1", 1, "assignment or a call"},
      {"1 = a", 1, "only a variable"},
      {"a = 1\n\nData.l 1", 3, "only allowed in a 'DataSection'"},
      {"DataSection\n  a = 1\nEndDataSection", 2, "only labels"},
      {"DataSection\n  Data 1\nEndDataSection", 2, "needs a type"},
      {"DataSection\n  IncludeBinary x\nEndDataSection", 2, "file name string"},
      {"DataSection\n  L:\n", 1, "'DataSection' without 'EndDataSection'"},
      {"Import \"a.lib\"\n  F(\n", 2, "name expected"},
      {"Interface I\n  M()\n", 1, "'Interface' without 'EndInterface'"},
      {"Enumeration\n  A\nEndEnumeration", 2, "'#' constant"},
      {"x = a.", 1, "type name"},
      {"a = b c", 1, "end of statement"},
      {"Repeat\n  a = 1\n", 1, "'Repeat' without 'Until'"},
      {"Case 1", 1, "'Case' without 'Select'"},
  };
  for (const Case& c : cases) {
    try {
      Parse(c.source);
      ADD_FAILURE() << "accepted: " << c.source;
    } catch (const Compile_Error& e) {
      EXPECT_EQ(e.line(), c.line) << c.source << "\n  " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.source << "\n  " << e.what();
    }
  }
}

TEST(Parser, DeepNestingIsAnErrorNotACrash) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "If 1\n";
  EXPECT_THROW(Parse(deep), Compile_Error);
  std::string parens = "a = ";
  for (int i = 0; i < 5000; ++i) parens += "(";
  EXPECT_THROW(Parse(parens), Compile_Error);
  std::string minus = "a = ";
  for (int i = 0; i < 5000; ++i) minus += "-";
  EXPECT_THROW(Parse(minus + "1"), Compile_Error);
}

// Operator chains are read in a loop; their tree, which every later stage
// walks, may be 1000 high and no higher.
TEST(Parser, LongOperatorChainsAreBoundedByTheirHeight) {
  const auto chain = [](const std::string& first, const std::string& step, int terms) {
    std::string s = "\na = " + first;
    for (int i = 1; i < terms; ++i) s += step;
    return s + "\n";
  };
  struct Case { std::string source; bool accepted; };
  const Case cases[] = {
      {chain("1", " + 1", 1000), true},
      {chain("1", " + 1", 1001), false},
      {chain("1", " * 2 + 1", 500), true},
      {chain("\"x\"", " + \"x\"", 100000), false},
      {chain("1", " And 1", 20000), false},
      {chain("(1 + 1)", " - (1 + 1)", 999), true},
      {chain("(1 + 1)", " - (1 + 1)", 1000), false},
  };
  for (const Case& c : cases) {
    try {
      const Program p = Parse(c.source);
      EXPECT_TRUE(c.accepted) << c.source.substr(0, 40);
      EXPECT_LE(p.statements[0].exprs[0]->height, 1000);
    } catch (const Compile_Error& e) {
      EXPECT_FALSE(c.accepted) << c.source.substr(0, 40) << ": " << e.what();
      EXPECT_EQ(e.line(), 2);
      EXPECT_STREQ(e.what(), "Expression too complex.");
    }
  }
}

}  // namespace
}  // namespace pbc
