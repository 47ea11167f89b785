#include "builtins.hpp"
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

// The first expression of the kind and name in the statements, depth first.
const Expr* Find_Expr(const Expr& e, Expr_Kind kind, const std::string& name) {
  if (e.kind == kind && Same_Name(e.name, name)) return &e;
  for (const auto& a : e.args)
    if (const Expr* found = Find_Expr(*a, kind, name)) return found;
  return nullptr;
}
const Expr* Find_Expr(const Block& block, Expr_Kind kind, const std::string& name) {
  for (const Stmt& s : block) {
    if (s.target)
      if (const Expr* found = Find_Expr(*s.target, kind, name)) return found;
    for (const auto& e : s.exprs)
      if (const Expr* found = Find_Expr(*e, kind, name)) return found;
    for (const Block& b : s.blocks)
      if (const Expr* found = Find_Expr(b, kind, name)) return found;
  }
  return nullptr;
}

TEST(Checker, TellsWhatEveryNameStandsFor) {
  const Program p = Parse(
      "Structure Pair\n  a.l\n  b.w\nEndStructure\n"
      "Interface IThing Extends IDispatch\n  Foo(x.l)\nEndInterface\n"
      "Import \"test.lib\"\n  Add(a.l, b.l)\nEndImport\n"
      "#Ten = 10\n"
      "m = 1\n"
      "Procedure P(arg, opt = #Ten)\n"
      "  Protected here\n  Static kept\n  Shared m, later\n  made = arg + opt + m + later + here + kept\n"
      "  ProcedureReturn made\nEndProcedure\n"
      "Define q.Pair, *t.IThing\n"
      "q\\b = P(#Ten) + Add(1, 2) + Len(\"x\") + GetTickCount_() + *t\\Foo(1)\n"
      "Global later = 5\n");
  const Resolution r = Check_Program(p, Fake_Files());
  const Stmt& proc = p.statements[5];
  ASSERT_EQ(proc.kind, Stmt_Kind::Procedure);
  ASSERT_EQ(r.procedures.size(), 1u);
  EXPECT_EQ(r.procedures[0].definition, &proc);
  std::vector<std::string> frame;
  for (const Variable_Slot& v : r.procedures[0].frame) frame.push_back(v.name);
  EXPECT_EQ(frame, (std::vector<std::string>{"arg", "opt", "here", "made"}));

  auto binding = [&](Expr_Kind kind, const std::string& name) {
    const Expr* e = Find_Expr(p.statements, kind, name);
    EXPECT_NE(e, nullptr) << name;
    return e != nullptr ? r[*e] : Name_Binding();
  };
  auto static_name = [&](const Name_Binding& b) {
    EXPECT_EQ(b.kind, Name_Kind::Variable);
    EXPECT_EQ(b.storage, Storage::Static);
    return b.index >= 0 ? r.statics[static_cast<std::size_t>(b.index)].name : std::string();
  };
  // In the procedure: the frame's slots; static ones for Static and Shared.
  EXPECT_EQ(binding(Expr_Kind::Variable, "here").storage, Storage::Frame);
  EXPECT_EQ(binding(Expr_Kind::Variable, "made").index, 3);
  EXPECT_EQ(static_name(binding(Expr_Kind::Variable, "kept")), "kept");
  EXPECT_EQ(static_name(binding(Expr_Kind::Variable, "m")), "m");
  // Shared before the Global that declares it: one slot for both.
  const Name_Binding later = binding(Expr_Kind::Variable, "later");
  EXPECT_EQ(static_name(later), "later");
  EXPECT_EQ(r[p.statements.back().vars[0]].index, later.index);
  // Calls, constants, fields and methods.
  EXPECT_EQ(binding(Expr_Kind::Call, "P").kind, Name_Kind::Procedure);
  const Name_Binding add = binding(Expr_Kind::Call, "Add");
  EXPECT_EQ(add.kind, Name_Kind::Import);
  EXPECT_EQ(r.imports[static_cast<std::size_t>(add.index)].prototype->name, "Add");
  const Name_Binding len = binding(Expr_Kind::Call, "Len");
  EXPECT_EQ(len.kind, Name_Kind::Builtin);
  EXPECT_STREQ(Builtin_At(len.index).name, "Len");
  EXPECT_EQ(binding(Expr_Kind::Call, "GetTickCount_").kind, Name_Kind::Windows_Function);
  const Name_Binding ten = binding(Expr_Kind::Constant, "Ten");
  EXPECT_EQ(ten.kind, Name_Kind::Constant);
  EXPECT_EQ(r.constants[static_cast<std::size_t>(ten.index)].number, 10);
  EXPECT_EQ(r[*proc.proto.params[1].default_value].kind, Name_Kind::Constant);
  const Name_Binding field = binding(Expr_Kind::Member, "b");
  EXPECT_EQ(field.kind, Name_Kind::Field);
  EXPECT_EQ(field.index, 1);
  const Name_Binding foo = binding(Expr_Kind::Method_Call, "Foo");
  EXPECT_EQ(foo.kind, Name_Kind::Method);
  EXPECT_EQ(foo.index, 7);  // after IUnknown's 3 and IDispatch's 4
  ASSERT_NE(foo.prototype, nullptr);
  EXPECT_EQ(foo.prototype->name, "Foo");
}

TEST(Checker, ResolvesAProgramAboutToRunWithItsOwnLists) {
  const Program p = Parse("x = GetTickCount_() + PeekL(?Game)\nSleep_(1)");
  std::vector<Windows_Function> called(2);
  called[0].name = "Sleep";
  called[0].params = "l";
  called[1].name = "GetTickCount";
  const Resolution r = Resolve_Program(p, called, {"game"});
  EXPECT_EQ(r[*Find_Expr(p.statements, Expr_Kind::Call, "GetTickCount_")].index, 1);
  EXPECT_EQ(r[*Find_Expr(p.statements, Expr_Kind::Call, "Sleep_")].index, 0);
  EXPECT_EQ(r.labels, (std::vector<std::string>{"game"}));
  EXPECT_THROW(Resolve_Program(p, {called[0]}, {"game"}), Compile_Error);  // a Windows function not in the list
  EXPECT_THROW(Resolve_Program(p, called, {}), Compile_Error);             // a label neither in the source nor the data
}

}  // namespace
}  // namespace pbc
