#include "checker.hpp"
#include "diagnostic.hpp"
#include "parser.hpp"

#include <gtest/gtest.h>

#include <set>

namespace pbc {
namespace {

class Fake_Files : public File_Probe {
 public:
  bool Readable(const std::string& path) const override { return readable.count(path) > 0; }
  std::set<std::string> readable = {"media\\click.wav", "C:\\\xE6\xB8\xB8\xE6\x88\x8F\\a b&c%.swf"};
};

void Check(const std::string& source) {
  const Program p = Parse(source);
  Check_Program(p, Fake_Files());
}

TEST(Checker, AcceptsCorrectPrograms) {
  const char* const programs[] = {
      "OpenConsole()\nPrintN(\"Hello \" + Str(1 + 2))\nEnd",
      "Enumeration\n  #Window_Main\n  #Button_Up\nEndEnumeration\nHideGadget(#Button_Up, 1)",
      "#Size = 10\nx = #Size * 2 + #PB_Window_SystemMenu",
      "Declare Later(a)\nLater(1)\nProcedure Later(a)\n  ProcedureReturn a * 2\nEndProcedure",
      "Procedure.s Name(a$, n = 2)\n  ProcedureReturn Left(a$, n)\nEndProcedure\nx$ = Name(\"abc\")\ny$ = Name(\"abc\", 1)",
      "Import \"atl.lib\"\n  AtlAxWinInit()\n  AtlAxGetControl(win.l, iunknown.l)\nEndImport\nAtlAxWinInit()",
      "Interface IFlash Extends IDispatch\n  LoadMovie(layer.l, url.p-bstr)\nEndInterface\n"
      "Global *flash.IFlash\n*flash\\LoadMovie(0, \"a.swf\")\n*flash\\Release()",
      "SendMessage_(WindowID(0), #WM_APPCOMMAND, 197266, 10 * 65536)",
      "x = ?Later_Label\nDataSection\n  Later_Label:\n    IncludeBinary \"media\\click.wav\"\n  Data.l $D27CDB6C\nEndDataSection",
      "\xEF\xBB\xBF" "DataSection\n  G:\n    IncludeBinary \"C:\\\xE6\xB8\xB8\xE6\x88\x8F\\a b&c%.swf\"\n  G_End:\nEndDataSection\nn = ?G_End - ?G",
      "Procedure T()\nEndProcedure\nSetTimer_(0, 0, 10, @T())",
      "Global Quit\nProcedure P()\n  Quit = 1\nEndProcedure",
      "Define r.RECT\nGetClientRect_(0, @r)\nw = r\\right - r\\left",
      "Select EventGadget()\n  Case 1, 2 To 4\n  Default\nEndSelect",
      "EnableExplicit\nDefine a, b$\na = 1 : b$ = \"x\"",
      "Program_Title$ = \"Tivolda - \" + Chr(34) + \"x\" + Chr(34)",
      "Wait_Time = 5000\nAddWindowTimer(0, 0, Wait_Time)",
      "Repeat\n  If WaitWindowEvent() = #PB_Event_CloseWindow : Break : EndIf\nForEver",
      "Prototype Proto_Load(File.p-ascii)\nProcedure P()\n  Protected Load.Proto_Load\n"
      "  Load = GetFunction(0, \"LoadSkinFile\")\n  If Load : Load(\"a.smf\") : EndIf\nEndProcedure",
  };
  for (const char* p : programs) {
    try {
      Check(p);
    } catch (const Compile_Error& e) {
      ADD_FAILURE() << p << "\n  -> line " << e.line() << ": " << e.what();
    }
  }
}

TEST(Checker, RefusesFaultsWithTheirLine) {
  struct Case { const char* source; int line; const char* message; };
  const Case cases[] = {
      // misspelt built-in
      {"OpenConsole()\nPrintn(\"a\")\nPrintX(\"b\")", 3, "'PrintX()' is not a function"},
      // undefined label
      {"a = 1\nx = ?Nowhere", 2, "Label not found: Nowhere"},
      // missing IncludeBinary file
      {"DataSection\n  A:\n  IncludeBinary \"media\\gone.wav\"\nEndDataSection", 3, "can't be opened"},
      // wrong number of arguments: built-in, procedure, API, method
      {"\nOpenWindow(0, 1, 2, 3, 4)", 2, "Incorrect number of parameters for 'OpenWindow()': 5 given, 6 to 8 expected"},
      {"Procedure P(a, b)\nEndProcedure\nP(1)", 3, "1 given, 2 expected"},
      {"SendMessage_(0, 1, 2)", 1, "3 given, 4 expected"},
      {"Global *u.IUnknown\n*u\\Release(1)", 2, "1 given, 0 expected"},
      // unknown names
      {"x = #Not_A_Constant", 1, "Constant not found: #Not_A_Constant"},
      {"NotAnApi_(1)", 1, "not a known Windows function"},
      {"Global *u.IUnknown\n*u\\Jump()", 2, "not a method of interface 'IUnknown'"},
      {"x = y\\field", 1, "not a structured variable"},
      {"Define r.RECT\nx = r\\width", 2, "not a field of structure 'RECT'"},
      {"Global a.Unknown", 1, "Unknown type '.Unknown'"},
      // declared before use
      {"Later()\nProcedure Later()\nEndProcedure", 1, "'Later()' is not a function"},
      {"x = #Late\n#Late = 1", 1, "Constant not found: #Late"},
      {"Declare Never()\nx = 1", 1, "declared but never defined"},
      {"SetTimer_(0, 0, 10, @Nothing())", 1, "no procedure of that name"},
      // kinds
      {"a$ = 5", 1, "Type mismatch"},
      {"a = \"x\"", 1, "Type mismatch"},
      {"PrintN(5)", 1, "parameter 1 must be a string"},
      {"x$ = Left(\"abc\", \"2\")", 1, "parameter 2 must be a number"},
      {"x = 1 - \"a\"", 1, "can't be used with strings"},
      {"If \"a\" = 1 : EndIf", 1, "compared with a number"},
      {"x = Delay(5)", 1, "returns no value"},
      {"Procedure.s P()\n  ProcedureReturn 5\nEndProcedure", 2, "'ProcedureReturn' gives a number"},
      // structure of the program
      {"Break", 1, "outside a loop"},
      {"ProcedureReturn 1", 1, "outside a procedure"},
      {"Protected a", 1, "only allowed inside a procedure"},
      {"Procedure A()\nEndProcedure\nProcedure A()\nEndProcedure", 3, "already defined"},
      {"Procedure Str(a)\nEndProcedure", 1, "already a built-in function"},
      {"#A = 1\n#A = 2", 2, "another value"},
      {"#A$ = 1", 1, "must not end with '$'"},
      {"#True = 2", 1, "already declared"},
      {"DataSection\nL:\nL:\nEndDataSection", 3, "already declared"},
      {"DataSection\n  Data.l \"x\"\nEndDataSection", 2, "numbers"},
      {"DataSection\n  Data.z 1\nEndDataSection", 2, "Unknown type"},
      {"EnableExplicit\nundeclared = 1", 2, "Variable not declared: undeclared"},
      {"Global a.l\na.s = \"x\"", 2, "another type"},
      {"Global a.p-unicode", 1, "can only be used for the parameters of prototypes, interfaces and imported functions"},
      {"Interface IThing Extends INothing\nEndInterface", 1, "Unknown interface"},
      {"Prototype Proto(a)\nGlobal F.Proto\nF(1, 2)", 3, "1 expected"},
      {"Prototype Proto(a$)\nGlobal F.Proto\nF(1)", 3, "must be a string"},
      {"Prototype Proto()\nPrototype Proto()", 2, "already declared"},
      {"Interface IThing Extends IUnknown\n  Load(layer.l, url.p-bstr)\nEndInterface\nGlobal *o.IThing\n*o\\Load(0, 5)", 5,
       "parameter 2 must be a string"},
  };
  for (const Case& c : cases) {
    try {
      Check(c.source);
      ADD_FAILURE() << "accepted: " << c.source;
    } catch (const Compile_Error& e) {
      EXPECT_EQ(e.line(), c.line) << c.source << "\n  " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.source << "\n  " << e.what();
    }
  }
}

TEST(Checker, NamesAreCaseInsensitive) {
  EXPECT_NO_THROW(Check("openconsole()\nPRINTN(str(#pb_any))\n#my_const = 1\nx = #MY_CONST"));
}

}  // namespace
}  // namespace pbc
