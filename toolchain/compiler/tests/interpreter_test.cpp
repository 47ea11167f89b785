#include "interpreter.hpp"
#include "parser.hpp"

#include <gtest/gtest.h>

#include <map>

namespace pbc {
namespace {

class Recording_Host : public Runtime_Host {
 public:
  std::string output;
  std::map<std::string, std::string> files;
  bool Open_Console() override { return true; }
  void Print(const std::string& text) override { output += text; }
  std::string Temporary_Directory() override { return "T:\\"; }
  int Message_Box(const std::string& title, const std::string& text, std::int64_t) override {
    output += "[" + title + "|" + text + "]";
    return 6;
  }
  void Delay(std::int64_t) override {}
  std::int64_t Milliseconds() override { return 0; }
  bool Write_File(const std::string& path, const std::uint8_t* b, std::size_t n) override {
    files[path] = std::string(reinterpret_cast<const char*>(b), n);
    return true;
  }
  bool Delete_File(const std::string& path) override { return files.erase(path) > 0; }
  std::int64_t File_Size(const std::string& path) override {
    auto it = files.find(path);
    return it == files.end() ? -1 : static_cast<std::int64_t>(it->second.size());
  }
};

std::string Run_Source(const std::string& source, Recording_Host& host, const Program_Data& data = {}) {
  const Program p = Parse(source);
  const int code = Run_Program(p, data, host);
  return host.output + (code != 0 ? "<exit " + std::to_string(code) + ">" : "");
}

std::string Run_Source(const std::string& source) {
  Recording_Host host;
  return Run_Source(source, host);
}

TEST(Interpreter, RunsTheCoreOfTheLanguage) {
  struct Case { const char* source; const char* output; };
  const Case cases[] = {
      {"OpenConsole()\nPrintN(\"Hello\")", "Hello\r\n"},
      {"a = 2 + 3 * 4 : Print(Str(a))", "14"},
      {"a$ = \"x\" + Chr(34) + \"y\" : Print(a$ + Str(Len(a$)))", "x\"y3"},
      {"For i = 1 To 10 Step 3 : Print(Str(i)) : Next", "14710"},
      {"For i = 3 To 1 Step -1 : Print(Str(i)) : Next", "321"},
      {"i = 0 : Repeat : i = i + 1 : Until i >= 5 : Print(Str(i))", "5"},
      {"i = 0 : While i < 3 : i = i + 1 : Print(\"w\") : Wend", "www"},
      {"Repeat : n = n + 1 : If n = 4 : Break : EndIf : ForEver : Print(Str(n))", "4"},
      {"For i = 1 To 3 : For j = 1 To 3 : If j = 2 : Break 2 : EndIf : Print(Str(i*10+j)) : Next : Next", "11"},
      {"For i = 1 To 4 : If i % 2 = 0 : Continue : EndIf : Print(Str(i)) : Next", "13"},
      {"x = 7\nSelect x\n Case 1, 2 : Print(\"a\")\n Case 5 To 9 : Print(\"b\")\n Default : Print(\"c\")\nEndSelect", "b"},
      {"s$ = \"on\"\nSelect s$ : Case \"off\" : Print(\"0\") : Default : Print(\"d\") : EndSelect", "d"},
      {"If 1 = 2 : Print(\"a\") : ElseIf 2 = 2 : Print(\"b\") : Else : Print(\"c\") : EndIf", "b"},
      {"Procedure.s Twice(a$, n = 2)\n  Protected r$, i\n  For i = 1 To n : r$ = r$ + a$ : Next\n  ProcedureReturn r$\nEndProcedure\n"
       "Print(Twice(\"ab\") + Twice(\"c\", 3))", "ababccc"},
      {"Procedure Fact(n)\n  If n <= 1 : ProcedureReturn 1 : EndIf\n  ProcedureReturn n * Fact(n - 1)\nEndProcedure\nPrint(Str(Fact(10)))", "3628800"},
      {"Global g = 1\nProcedure Bump()\n  g = g + 1\nEndProcedure\nBump() : Bump() : Print(Str(g))", "3"},
      {"m = 5\nProcedure Local()\n  ProcedureReturn m\nEndProcedure\nPrint(Str(Local()))", "0"},
      {"m = 5\nProcedure Use()\n  Shared m\n  m = m * 2\nEndProcedure\nUse() : Print(Str(m))", "10"},
      {"Enumeration 3\n #A\n #B\nEndEnumeration\n#C = #B * 10\nPrint(Str(#A) + Str(#C) + Str(#PB_MessageRequester_Yes))", "3406"},
      {"Print(Left(\"abcdef\", 2) + Right(\"abcdef\", 2) + Mid(\"abcdef\", 3, 2) + Mid(\"abc\", 9))", "abefcd"},
      {"Print(Str(FindString(\"abcabc\", \"c\", 4)) + UCase(\"aZ\") + ReplaceString(\"a-b-c\", \"-\", \"+\"))", "6AZa+b+c"},
      {"Print(Str(-7 / 2) + Str(7 % 3) + Str($F0 | %1010) + Str(1 << 4) + Str(~0) + Str(5 ! 1))", "-3125016-14"},
      {"If Not 0 And (1 Or 0) : Print(\"t\") : EndIf", "t"},
      {"r = MessageRequester(\"Q\", \"sure?\", #PB_MessageRequester_YesNo) : Print(Str(r))", "[Q|sure?]6"},
      {"Print(\"a\") : End 3 : Print(\"b\")", "a<exit 3>"},
      {"Procedure Stop()\n  End 4\nEndProcedure\nStop() : Print(\"never\")", "<exit 4>"},
      {"x.f = 1.5 : Print(StrF(x * 2))", "3"},
      {"Procedure Count()\n  Static n = 10\n  Protected m\n  n + 1 : m + 1\n  ProcedureReturn n * 10 + m\nEndProcedure\n"
       "Count() : Print(Str(Count()))", "121"},
      {"f$ = \"C:\" : f$ + \"\\\" : n = 6 : n + 4 : n * 3 : n - 2 : n / 4 : Print(f$ + Str(n))", "C:\\7"},
  };
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(Run_Source(c.source), c.output) << c.source;
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.source << "\n  -> " << e.what();
    }
  }
}

TEST(Interpreter, DataLabelsGiveTheBytesAndTheirLengths) {
  const std::string bytes = std::string("\x6C\xDB\x7C\xD2", 4) + "swf-bytes" + "Hi\0";
  Program_Data data;
  data.bytes = reinterpret_cast<const std::uint8_t*>(bytes.data());
  data.size = bytes.size();
  data.labels = {{"IID", 0}, {"Game", 4}, {"Game_End", 13}, {"Text", 13}};
  Recording_Host host;
  const std::string out = Run_Source(
      "Print(Hex(PeekL(?IID) & $FFFFFFFF) + \" \" + PeekS(?Text))\n"
      "Temp$ = GetTemporaryDirectory()\n"
      "If CreateFile(1, Temp$ + \"g.swf\")\n"
      "  WriteData(1, ?Game, ?Game_End - ?Game)\n"
      "  CloseFile(1)\n"
      "EndIf\n",
      host, data);
  EXPECT_EQ(out, "D27CDB6C Hi");
  EXPECT_EQ(host.files["T:\\g.swf"], "swf-bytes");
}

TEST(Interpreter, FaultsAtRunTimeNameTheirLine) {
  struct Case { const char* source; int line; const char* message; };
  const Case cases[] = {
      {"a = 0\nb = 1 / a", 2, "Division by zero"},
      {"x = PeekL(12)", 1, "outside the program's data"},
      {"\nOpenWindow(0, 0, 0, 10, 10, \"t\")", 2, "graphical runtime"},
      {"Procedure R(n)\n  ProcedureReturn R(n + 1)\nEndProcedure\nR(0)", 2, "Stack overflow"},
      {"WriteData(3, 0, 0)", 1, "not open"},
  };
  for (const Case& c : cases) {
    try {
      Run_Source(c.source);
      ADD_FAILURE() << "ran: " << c.source;
    } catch (const Runtime_Error& e) {
      EXPECT_EQ(e.line(), c.line) << c.source << "\n  " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace pbc
