// The rules of PureBasic's reference manual, one group of programs per
// rule: the ones PureBasic 6.10 (x86, Windows) compiles and the ones it
// refuses, each verdict as PureBasic gives it, with the line and the words
// of its message.
#include "checker.hpp"
#include "diagnostic.hpp"
#include "parser.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace pbc {
namespace {

class No_Files : public File_Probe {
 public:
  bool Readable(const std::string&) const override { return false; }
};

constexpr int kAccepted = 0;

struct Case {
  const char* rule;     // the manual's page and rule
  const char* source;
  int line;             // kAccepted, or the line of the refusal
  const char* message;  // words of the refusal
};

const std::string kLongLiteral = "a$ = \"" + std::string(8192, 'x') + "\"";
const std::string kTooLongLiteral = "a$ = \"" + std::string(8193, 'x') + "\"";

const Case kCases[] = {
    // ---- General rules --------------------------------------------------------------------------------------------
    {"general: ';' comments and ':' between commands", "a = 1 : b = 2 ; c = d e f", kAccepted, ""},
    {"general: ';' comments and ':' between commands", "a = 1 b = 2", 1, "end of statement expected"},
    {"general: a constant is declared once", "#A = 1\n#A = 1\nx = #A", kAccepted, ""},
    {"general: a constant is declared once", "#A = 1\n#A = 2", 2, "already declared with another value"},
    {"general: constants hold numbers, floats and strings",
     "#PI = 3.14159\n#Half = #PI / 2\n#Name$ = \"a\" + \"b\"\nx.f = #Half\nDataSection\n  Data.d #PI, 1.5\nEndDataSection",
     kAccepted, ""},
    {"general: constants hold numbers, floats and strings", "#A = 1.5 % 1", 1, "operands with floats"},
    {"general: constants hold numbers, floats and strings", "Enumeration 1.5\n  #E\nEndEnumeration", 1,
     "Only integer constant expressions allowed for an Enumeration"},
    {"general: escape sequences after '~'", "a$ = ~\"tab\\there \\\"quoted\\\" \\\\\"", kAccepted, ""},
    {"general: escape sequences after '~'", "a$ = ~\"\\q\"", 1, "Unknown escape sequence"},
    {"general: a literal string holds 8192 characters", kLongLiteral.c_str(), kAccepted, ""},
    {"general: a literal string holds 8192 characters", kTooLongLiteral.c_str(), 1,
     "A literal string can't be bigger than 8192 characters"},
    {"general: #Empty$ and #Null$", "a$ = #Empty$ + #Null$\nSendMessage_(0, 0, 0, #Null$)", kAccepted, ""},
    {"general: #Empty$ and #Null$", "a = #Null$", 1, "Type mismatch"},
    {"general: a label inside a procedure is its own",
     "Procedure P()\n  Here:\n  x = ?Here\nEndProcedure\nProcedure Q()\n  Here:\nEndProcedure\nHere:", kAccepted, ""},
    {"general: a label inside a procedure is its own", "Procedure P()\n  Here:\n  Here:\nEndProcedure", 3,
     "already declared"},
    {"general: a label inside a procedure is its own", "Procedure P()\n  Here:\nEndProcedure\nx = ?Here", 4,
     "Label not found"},
    {"general: $ hexadecimal and % binary numbers", "a = $69 / %1001 + $ff", kAccepted, ""},
    {"general: $ hexadecimal and % binary numbers", "a = $G", 1, "hexadecimal number is expected"},
    {"general: a line ending with + , | And Or XOr goes on",
     "Text$ = \"a\" +\n        \"b\"\nx = Len(Text$,\n        )\n", 4, "expression is expected"},
    {"general: a line ending with + , | And Or XOr goes on",
     "Text$ = \"a\" + ; comment\n  \"b\"\nMessageRequester(\"t\",\n  Text$,\n  #PB_MessageRequester_Ok)\n"
     "f = #PB_Window_SystemMenu |\n  #PB_Window_SizeGadget\nIf f = 1 Or\n  f = 2\nEndIf",
     kAccepted, ""},
    {"general: a line ending with + , | And Or XOr goes on", "x = 1 -\n  2", 1, "expression is expected"},

    // ---- Variables and types -------------------------------------------------------------------------------------
    {"variables: a type after the name", "a.b = 1\nc.l = a * d.w\ne.q = 1 : f.d = 1.5 : g.s = \"x\"", kAccepted, ""},
    {"variables: a type after the name", "a.z = 1", 1, "Unknown type '.z'"},
    {"variables: one type per variable", "a.l = 1\na = 2\na.l = 3", kAccepted, ""},
    {"variables: one type per variable", "a.l = 1\na.s = \"x\"", 2, "already declared with another type"},
    {"variables: a constant value fits its type",
     "Define b.b = -128, a.a = 255, w.w = 65535, u.u = 0, l.l = $FFFFFFFF\nb = 255\nx.c = 65535\nb = y", kAccepted, ""},
    {"variables: a constant value fits its type", "Define b.a = 300", 1,
     "Overflow error: a 'character' value (.c) or 'ascii' (.a) must be between 0 and 255"},
    {"variables: a constant value fits its type", "x.b = -129", 1, "a 'byte' value (.b) must be between -128 and +255"},
    {"variables: a constant value fits its type", "Global w.w = 70000", 1, "a 'word' value (.w)"},
    {"variables: a constant value fits its type", "x.u = -1", 1, "'unicode' (.u) must be between 0 and 65535"},
    {"variables: a constant value fits its type", "Define l.l\nl = 4294967296", 2, "a 'long' value (.l)"},
    {"variables: a constant value fits its type", "Define r.RECT\nr\\left = 2 * $80000000", 2, "a 'long' value (.l)"},
    {"variables: + joins strings, numbers too", "b$ = \"x\"\na$ = b$ + 123\na$ + \"more\"", kAccepted, ""},
    {"variables: + joins strings, numbers too", "a$ = \"b\" - \"x\"", 1, "can't be used with strings"},
    {"variables: << >> % & | ! ~ take no floats", "x.f = 1.5 * 2 + 1 / 3\ny = 7 % 2 | 1 << 3 ! ~4", kAccepted, ""},
    {"variables: << >> % & | ! ~ take no floats", "x.f = 5.5 % 2", 1,
     "Can't use any of the following operands with floats"},
    {"variables: << >> % & | ! ~ take no floats", "f.f = 2\ny = f << 1", 2, "operands with floats"},
    {"variables: << >> % & | ! ~ take no floats", "y = ~1.5", 1, "'~' can not be used with floats"},
    {"variables: comparisons only in If, While, Until and Bool()",
     "a = 1 : b = 2\nIf a < b And Not a = 3 : EndIf\nWhile a >= 5 Or b <> 2 : Wend\nRepeat : Until a =< b\n"
     "c = Bool(a < b)\nSelect a\n  Case 1 To 3\nEndSelect",
     kAccepted, ""},
    {"variables: comparisons only in If, While, Until and Bool()", "a = 1 : b = 2\nc = (a < b)", 2,
     "Comparisons (=, <, >, =< and >=) are only supported with keyword like If, While, Until or within Bool()"},
    {"variables: comparisons only in If, While, Until and Bool()", "PrintN(Str(1 = 2))", 1, "only supported with keyword"},
    {"variables: comparisons only in If, While, Until and Bool()",
     "Procedure P(a)\n  ProcedureReturn a > 1\nEndProcedure", 2, "within Bool()"},
    {"variables: a constant divisor is not zero", "y = 2\nx = 1 / y\nz = 5 % (y - 1)", kAccepted, ""},
    {"variables: a constant divisor is not zero", "x = 1 / 0", 1, "Division by 0 forbidden"},
    {"variables: a constant divisor is not zero", "#Z = 0\nx = 5 % (#Z * 2)", 2, "Division by 0 forbidden"},
    {"variables: a constant divisor is not zero", "#A = 10 / (2 - 2)", 1, "Division by 0 forbidden"},

    // ---- Procedures and Declare ----------------------------------------------------------------------------------
    {"procedures: the last parameters have defaults", "Procedure P(a, b = 2, c$ = \"x\")\nEndProcedure\nP(1)\nP(1, 2, \"y\")",
     kAccepted, ""},
    {"procedures: the last parameters have defaults", "Procedure P(a = 1, b)\nEndProcedure", 1,
     "All optional parameters must be grouped at the end"},
    {"procedures: the last parameters have defaults", "Procedure P(a, b = 2)\nEndProcedure\nP()", 3,
     "Incorrect number of parameters"},
    {"procedures: a default is a constant expression", "Procedure P(a = #PB_Any, b = 2 * 3)\nEndProcedure", kAccepted,
     ""},
    {"procedures: a default is a constant expression", "x = 1\nProcedure P(a = x)\nEndProcedure", 2,
     "constant expression"},
    {"procedures: each parameter once", "Procedure P(a, b$)\nEndProcedure", kAccepted, ""},
    {"procedures: each parameter once", "Procedure P(a, b, A)\nEndProcedure", 1,
     "Procedure parameter can't be declared twice: A"},
    {"procedures: not inside If, Repeat, While or For", "If 1\n  x = 1\nEndIf\nProcedure P()\nEndProcedure",
     kAccepted, ""},
    {"procedures: not inside If, Repeat, While or For", "If 1\n  Procedure P()\n  EndProcedure\nEndIf", 2,
     "A procedure can't be declared inside an If, Repeat, While or For"},
    {"procedures: not inside If, Repeat, While or For", "Repeat\n  Procedure P()\n  EndProcedure\nForEver", 2,
     "inside an If, Repeat, While or For"},
    {"declare: the same as its procedure",
     "Declare.s P(a.l, *b, c$ = \"\")\nx$ = P(1, 0)\nProcedure.s P(a.l, *b.RECT, c.s = \"\")\nEndProcedure", kAccepted,
     ""},
    {"declare: the same as its procedure", "Declare P(a.l)\nProcedure P(a.w)\nEndProcedure", 2,
     "Declare doesn't match with real Procedure"},
    {"declare: the same as its procedure", "Declare P()\nProcedure.s P()\nEndProcedure", 2, "doesn't match"},
    {"declare: the same as its procedure", "Declare P(a, b = 1)\nProcedure P(a, b)\nEndProcedure", 2,
     "doesn't match"},
    {"declare: the same as its procedure", "Declare P(a)\nProcedure P(a, b)\nEndProcedure", 2, "doesn't match"},
    {"procedures: ProcedureC and DeclareC", "DeclareC.l Cmp(*a, *b)\nProcedureC.l Cmp(*a, *b)\nEndProcedure\nx = @Cmp()",
     kAccepted, ""},
    {"procedures: ProcedureC and DeclareC", "DeclareC Later()\nx = 1", 1, "declared but never defined"},

    // ---- Protected, Static, Shared, Global, Define ---------------------------------------------------------------
    {"protected: a local name once", "Global a\nProcedure P(b)\n  Protected a, c = b\nEndProcedure", kAccepted, ""},
    {"protected: a local name once", "Procedure P()\n  Protected a\n  Protected a\nEndProcedure", 3,
     "Local variable already declared: a"},
    {"protected: a local name once", "Procedure P(a)\n  Protected a.l\nEndProcedure", 2, "Local variable already declared"},
    {"protected: only inside a procedure", "Procedure P()\n  Protected a\nEndProcedure", kAccepted, ""},
    {"protected: only inside a procedure", "Protected a", 1, "only allowed inside a procedure"},
    {"static: a constant initial value", "Procedure P()\n  Static x = 100, y.s = \"a\"\n  x + 1\nEndProcedure",
     kAccepted, ""},
    {"static: a constant initial value", "Global g\nProcedure P()\n  Static x = g\nEndProcedure", 3,
     "Only literal expressions are valid for 'Static'"},
    {"static: a constant initial value", "Procedure P()\n  Static x\n  Protected x\nEndProcedure", 3,
     "Local variable already declared"},
    {"shared: a main variable inside a procedure", "a = 10\nProcedure P()\n  Shared a\n  a = 20\nEndProcedure",
     kAccepted, ""},
    {"shared: a main variable inside a procedure", "Shared a", 1, "only allowed inside a procedure"},
    {"global: typed lists and defaults", "Global.z a", 1, "Unknown type"},
    {"global: typed lists and defaults", "Global a.l, b.b, c, d = 20\nGlobal.f Angle, Length.b, Position", kAccepted, ""},
    {"global: not a main variable already", "Global a\nDefine b\nProcedure P()\n  a = 1\nEndProcedure", kAccepted, ""},
    {"global: not a main variable already", "Define a\nGlobal a", 2,
     "Variable already declared with a different scope: a"},
    {"global: not a main variable already", "a = 1\nGlobal a", 2, "different scope"},
    {"define: a default type for the list", "Define.b a, b = 10, c = b * 2, d\nDefine.q e, f.w", kAccepted, ""},
    {"define: a default type for the list", "Define.b a = 200, b = 256", 1, "a 'byte' value (.b)"},

    // ---- Import ----------------------------------------------------------------------------------------------------
    {"import: defaults and pseudotypes for the parameters",
     "Import \"User32.lib\"\n  MessageBoxA(Window.i, Body.p-ascii, Title.p-ascii, Flags.i = 0)\n"
     "  GetTickCount.l() As \"_GetTickCount@0\"\nEndImport\nMessageBoxA(0, \"Hello\", \"World\")",
     kAccepted, ""},
    {"import: defaults and pseudotypes for the parameters",
     "Import \"User32.lib\"\n  MessageBoxA(Window.i, Body.p-ascii, Title.p-ascii, Flags.i = 0)\nEndImport\nMessageBoxA(0, 1, \"World\")",
     4, "parameter 2 must be a string"},
    {"import: no string result", "Import \"x.lib\"\n  Name.d(a$)\nEndImport\nx.d = Name(\"a\")", kAccepted, ""},
    {"import: no string result", "Import \"x.lib\"\n  Name.s(a)\nEndImport", 2,
     "'String' return type can't be used in Import/EndImport section"},
    {"import: no pseudotype result", "Import \"x.lib\"\n  Name.l(a.p-ascii)\nEndImport", kAccepted, ""},
    {"import: no pseudotype result", "Import \"x.lib\"\n  Name.p-ascii(a)\nEndImport", 2,
     "can only be used for the parameters"},
    {"import: not inside a procedure", "Import \"x.lib\"\n  F()\nEndImport\nProcedure P()\n  F()\nEndProcedure", kAccepted, ""},
    {"import: not inside a procedure", "Procedure P()\n  Import \"x.lib\"\n    F()\n  EndImport\nEndProcedure", 2,
     "'Import' can't be declared inside a procedure"},
    {"import: the optional parameters last", "Import \"x.lib\"\n  F(a, b = 0)\nEndImport\nF(1)", kAccepted, ""},
    {"import: the optional parameters last", "Import \"x.lib\"\n  F(a = 0, b)\nEndImport", 2,
     "All optional parameters must be grouped at the end"},
    {"import: a pseudotype's default is 0", "Import \"x.lib\"\n  F(a.p-unicode = 0)\nEndImport\nF()", kAccepted, ""},
    {"import: a pseudotype's default is 0", "Import \"x.lib\"\n  F(a.p-unicode = 1)\nEndImport", 2,
     "Default value for pseudotype has to be 0"},

    // ---- Prototype -------------------------------------------------------------------------------------------------
    {"prototype: a function pointer type",
     "Prototype.i ProtoMessageBox(Window.i, Body$, Title$, Flags.i = 0)\nIf OpenLibrary(0, \"User32.dll\")\n"
     "  MsgBox.ProtoMessageBox = GetFunction(0, \"MessageBoxW\")\n  MsgBox(0, \"Hello\", \"World\")\nEndIf",
     kAccepted, ""},
    {"prototype: a function pointer type", "Prototype P(a)\nPrototype P(b)", 2, "already declared"},
    {"prototype: no pseudotype result", "Prototype.l P(a.p-bstr)", kAccepted, ""},
    {"prototype: no pseudotype result", "Prototype.p-bstr P()", 1, "can only be used for the parameters"},
    {"prototype: the optional parameters last", "Prototype P(a, b = 1)\nDefine f.P\nf(0)", kAccepted, ""},
    {"prototype: the optional parameters last", "Prototype P(a = 1, b)", 1, "All optional parameters"},

    // ---- Interface -------------------------------------------------------------------------------------------------
    {"interface: methods after the base's",
     "Interface Cube\n  GetWidth()\n  SetWidth(Width)\nEndInterface\nInterface Colored Extends Cube\n"
     "  SetColor(Color.l, Name.p-bstr)\nEndInterface\nDefine c.Colored\nc\\SetWidth(2)\nc\\SetColor(1, \"red\")",
     kAccepted, ""},
    {"interface: methods after the base's", "Interface Thing\n  A()\n  a(x)\nEndInterface", 3, "already declared"},
    {"interface: methods after the base's", "Interface Thing Extends Nothing\nEndInterface", 1, "Unknown interface"},
    {"interface: no pseudotype result", "Interface Thing\n  A.l(x.p-bstr)\nEndInterface", kAccepted, ""},
    {"interface: no pseudotype result", "Interface Thing\n  A.p-ascii()\nEndInterface", 2,
     "can only be used for the parameters"},

    // ---- Pseudotypes -----------------------------------------------------------------------------------------------
    {"pseudotypes: parameters of prototypes, interfaces and imports only",
     "Prototype P(a.p-utf8, v.p-variant)\nDefine f.P\nf(\"x\", 5)", kAccepted, ""},
    {"pseudotypes: parameters of prototypes, interfaces and imports only", "Procedure P(a.p-ascii)\nEndProcedure", 1,
     "The pseudotype '.p-ascii' can only be used for the parameters of prototypes, interfaces and imported functions"},
    {"pseudotypes: parameters of prototypes, interfaces and imports only", "Define a.p-unicode", 1,
     "can only be used for the parameters of prototypes, interfaces and imported functions"},
    {"pseudotypes: .p-variant acts as a number", "Prototype P(v.p-variant)\nDefine f.P\nf(5)", kAccepted, ""},
    {"pseudotypes: .p-variant acts as a number", "Prototype P(v.p-variant)\nDefine f.P\nf(\"x\")", 3,
     "parameter 1 must be a number"},

    // ---- Structures ------------------------------------------------------------------------------------------------
    {"structures: fields and static arrays",
     "Structure Item\n  a.l\n  b.w[4]\nEndStructure\nDefine s.Item, g.GUID\ns\\b[2] = 5\ng\\Data4[7] = 1\nx = s\\b[1] + s\\a",
     kAccepted, ""},
    {"structures: fields and static arrays", "Structure Item\n  a.l\n  A.w\nEndStructure", 1,
     "This structure field has already been declared"},
    {"structures: fields and static arrays", "Define r.RECT\nr\\left[1] = 2", 2, "is not an array"},
    {"structures: no native type name", "Structure Point3\n  q.q\nEndStructure\nInterface Face\nEndInterface", kAccepted, ""},
    {"structures: no native type name", "Structure L\n  a.l\nEndStructure", 1,
     "A 'Structure', 'Interface' or 'Prototype' can't have a native type name: L"},
    {"structures: no native type name", "Prototype.i s(a)", 1, "native type name: s"},
    {"structures: no native type name", "Interface Q\nEndInterface", 1, "native type name: Q"},

    // ---- DataSection -----------------------------------------------------------------------------------------------
    {"data: native types, in a DataSection",
     "DataSection\n  NumericData:\n  Data.w 120, 250, 645\n  Data.s \"Hello\", \"This\"\n  Data.b 1,\n    2, 3\n"
     "EndDataSection",
     kAccepted, ""},
    {"data: native types, in a DataSection", "DataSection\n  Data.z 1\nEndDataSection", 2, "Unknown type"},
    {"data: a value fits its type", "DataSection\n  Data.a 255\n  Data.c 65535\n  Data.b -128\nEndDataSection",
     kAccepted, ""},
    {"data: a value fits its type", "DataSection\n  Data.b 300\nEndDataSection", 2, "a 'byte' value (.b)"},
    {"data: native types, in a DataSection", "Data.l 1", 1, "only allowed in a 'DataSection'"},
    {"data: native types, in a DataSection", "DataSection\n  x = 1\nEndDataSection", 2, "DataSection"},

    // ---- Compiler directives and the debugger ------------------------------------------------------------------------
    {"directives: CompilerIf compiles one branch",
     "CompilerIf #PB_Compiler_OS = #PB_OS_Windows And #PB_Compiler_Processor = #PB_Processor_x86\n  x = 1\n"
     "CompilerElseIf #PB_Compiler_OS = #PB_OS_Linux\n  Linux_Only()\nCompilerElse\n  CompilerError \"unknown\"\n"
     "CompilerEndIf\nCompilerIf #PB_Compiler_Version >= 610 And #PB_Compiler_Unicode\n  CompilerWarning \"new\"\n"
     "CompilerEndIf",
     kAccepted, ""},
    {"directives: CompilerIf compiles one branch",
     "CompilerIf #PB_Compiler_OS = #PB_OS_Linux\n  x = 1\nCompilerElse\n  CompilerError \"Linux only\"\nCompilerEndIf", 4,
     "Linux only"},
    {"directives: CompilerIf compiles one branch", "CompilerIf \"a\"\nCompilerEndIf", 1,
     "Integer constant expression expected for compiler directives"},
    {"directives: CompilerIf compiles one branch", "x = 1\nCompilerEndIf", 2, "'CompilerEndIf' without 'CompilerIf'"},
    {"directives: CompilerSelect compiles one case",
     "CompilerSelect #PB_Compiler_OS\n  CompilerCase #PB_OS_MacOS\n    Mac()\n  CompilerCase #PB_OS_Windows\n"
     "    x = 1\n  CompilerDefault\n    Other()\nCompilerEndSelect",
     kAccepted, ""},
    {"directives: CompilerSelect compiles one case",
     "CompilerSelect #PB_Compiler_Processor\n  CompilerCase #PB_Processor_x86\n    Missing()\nCompilerEndSelect", 3,
     "is not a function"},
    {"directives: EnableExplicit and DisableExplicit", "EnableExplicit\nDefine a\na = 20\nDisableExplicit\nb = 10",
     kAccepted, ""},
    {"directives: EnableExplicit and DisableExplicit", "EnableExplicit\nDefine a\na = 20\nb = 10", 4,
     "Variable not declared: b"},
    {"debugger: Debug is not compiled without the debugger",
     "Debug \"x\" + Str(1)\nDebug Undefined(1), 2\nDebugLevel 3\nCallDebugger\nDisableDebugger\nEnableDebugger", kAccepted,
     ""},
    {"debugger: Debug is not compiled without the debugger", "Debug", 1, "expression is expected"},

    // ---- Break and Continue ------------------------------------------------------------------------------------------
    {"break: a level up to the loops around it", "For i = 1 To 2\n  Repeat\n    Break 2\n  ForEver\nNext", kAccepted, ""},
    {"break: a level up to the loops around it", "Repeat\n  Break 2\nForEver", 2, "'Break' level is too high"},
    {"break: a level up to the loops around it", "Repeat\n  Break 0\nForEver", 2, "above or equal to 1"},
    {"continue: inside a loop", "For i = 1 To 3\n  If i = 2 : Continue : EndIf\nNext", kAccepted, ""},
    {"continue: inside a loop", "Continue", 1, "'Continue' outside a loop"},
    {"select: values, ranges of numbers, no logic",
     "y = 2\nSelect x\n  Case 1, 3 To 5, y + 1, #PB_Any\n  Default\nEndSelect\nSelect \"a\"\n  Case \"a\", \"b\"\nEndSelect",
     kAccepted, ""},
    {"select: values, ranges of numbers, no logic", "Select \"b\"\n  Case \"a\" To \"c\"\nEndSelect", 2,
     "numeric values only"},
    {"select: values, ranges of numbers, no logic", "Select x\n  Case 1 Or 2\nEndSelect", 2,
     "Logic operands (And, Or, Xor, Not) can't be used with 'Case'"},

    // ---- The libraries' functions and constants, as the manual lists them ------------------------------------------------
    {"libraries: CatchImage(#Image, *Memory [, Size])", "DataSection\n  L:\nEndDataSection\nCatchImage(0, ?L, 10)",
     kAccepted, ""},
    {"libraries: CatchImage(#Image, *Memory [, Size])", "DataSection\n  L:\nEndDataSection\nCatchImage(0, ?L, 10, 0)", 4,
     "Incorrect number of parameters for 'CatchImage()'"},
    {"libraries: InitSound([NbMaxChannels])", "x = InitSound(16) + InitSound()", kAccepted, ""},
    {"libraries: InitSound([NbMaxChannels])", "x = InitSound(16, 2)", 1, "Incorrect number of parameters for 'InitSound()'"},
    {"libraries: FrameGadget, not the old Frame3DGadget", "FrameGadget(0, 1, 2, 3, 4, \"\")", kAccepted, ""},
    {"libraries: FrameGadget, not the old Frame3DGadget", "Frame3DGadget(0, 1, 2, 3, 4, \"\")", 1, "is not a function"},
    {"libraries: CreateGadgetList is gone", "UseGadgetList(WindowID(0))", kAccepted, ""},
    {"libraries: CreateGadgetList is gone", "CreateGadgetList(WindowID(0))", 1, "is not a function"},
    {"libraries: the type and format constants", "x = #PB_Long + #PB_Byte + #PB_Unicode + #PB_UTF8 + #PB_Ascii",
     kAccepted, ""},
    {"libraries: the type and format constants", "x = #PB_Longs", 1, "Constant not found: #PB_Longs"},
    {"libraries: only the residents' constants", "x = #WM_APPCOMMAND + #GCL_HCURSOR", kAccepted, ""},
    {"libraries: only the residents' constants", "x = #APPCOMMAND_VOLUME_UP", 1, "Constant not found"},
    {"windows: every function of the import lists, with its parameters",
     "b$ = Space(260)\nGetWindowsDirectory_(@b$, 260)\nx = lstrlen_(b$) + GetTickCount_()", kAccepted, ""},
    {"windows: every function of the import lists, with its parameters", "GetWindowsDirectory_(0)", 1,
     "Incorrect number of parameters for 'GetWindowsDirectory_()': 1 given, 2 expected"},
    {"windows: every function of the import lists, with its parameters", "NoSuchFunction_(0)", 1,
     "is not a known Windows function"},
};

TEST(Language_Rules, EachVerdictIsPureBasics) {
  std::map<std::string, std::pair<int, int>> per_rule;  // accepted, refused
  for (const Case& c : kCases) {
    auto& counts = per_rule[c.rule];
    (c.line == kAccepted ? counts.first : counts.second)++;
    try {
      Check_Program(Parse(c.source), No_Files());
      EXPECT_EQ(c.line, kAccepted) << "accepted, but PureBasic refuses: " << c.source;
    } catch (const Compile_Error& e) {
      if (c.line == kAccepted) {
        ADD_FAILURE() << "refused, but PureBasic accepts: " << c.source << "\n  -> line " << e.line() << ": " << e.what();
        continue;
      }
      EXPECT_EQ(e.line(), c.line) << c.source << "\n  " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.source << "\n  " << e.what();
    }
  }
  // Every rule shows both a program PureBasic takes and one it refuses.
  EXPECT_GE(per_rule.size(), 60u);
  for (const auto& [rule, counts] : per_rule) {
    EXPECT_GT(counts.first, 0) << "no accepted program for " << rule;
    EXPECT_GT(counts.second, 0) << "no refused program for " << rule;
  }
}

}  // namespace
}  // namespace pbc
