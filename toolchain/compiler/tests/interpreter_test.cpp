#include "interpreter.hpp"
#include "parser.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

namespace pbc {
namespace {

// Text is ASCII here; native functions are C++ functions behind made-up
// addresses; the libraries record what they are asked.
class Recording_Host : public Runtime_Host {
 public:
  std::string output;
  std::map<std::string, std::string> files;
  std::map<std::uintptr_t, std::function<std::uint64_t(const std::vector<std::uintptr_t>&)>> natives;
  std::map<std::string, std::uintptr_t> exports;  // "dll!name"
  std::map<std::uintptr_t, std::u16string> bstrs;
  std::vector<std::u16string> freed_bstrs;
  std::uintptr_t next_bstr = 0x5000;

  std::u16string From_Ansi(const std::string& b) override { return std::u16string(b.begin(), b.end()); }
  std::string To_Ansi(const std::u16string& t) override { return std::string(t.begin(), t.end()); }
  bool Open_Console() override { return true; }
  void Print(const std::u16string& text) override { output += To_Ansi(text); }
  std::uintptr_t Resolve(const std::string& dll, const std::string& function, bool& dll_found) override {
    dll_found = dll != "missing.dll";
    auto it = exports.find(dll + "!" + function);
    return it == exports.end() ? 0 : it->second;
  }
  Native_Result Call_Native(std::uintptr_t f, const std::vector<std::uintptr_t>& words, bool, int) override {
    Native_Result r;
    r.integer = natives.at(f)(words);
    return r;
  }
  bool Read_Native_Word(std::uintptr_t address, std::uintptr_t& value) override {
    if (address < 0x10000) return false;
    std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof value);
    return true;
  }
  std::uintptr_t Make_Bstr(const std::u16string& text) override {
    bstrs[next_bstr] = text;
    return next_bstr++;
  }
  void Free_Bstr(std::uintptr_t b) override {
    freed_bstrs.push_back(bstrs.at(b));
    bstrs.erase(b);
  }
  std::uintptr_t Load_Library(const std::u16string& path) override { return path == u"skin.dll" ? 0x7000 : 0; }
  void Free_Library(std::uintptr_t) override { output += "[freed]"; }
  std::uintptr_t Library_Function(std::uintptr_t, const std::string& name) override {
    auto it = exports.find("skin.dll!" + name);
    return it == exports.end() ? 0 : it->second;
  }
  std::optional<Value> Call_Library(const Library_Call& c) override {
    const std::string n = Fold_Name(c.function.name);
    auto text = [&](std::size_t i) { return i < c.args.size() ? To_Ansi(c.args[i].text) : std::string(); };
    if (n == "messagerequester") {
      output += "[" + text(0) + "|" + text(1) + "]";
      return Value::Of(6);
    }
    if (n == "gettemporarydirectory") return Value::Of_Text(u"T:\\");
    if (n == "createfile") {
      open_path = text(1);
      files[open_path] = "";
      return Value::Of(1);
    }
    if (n == "writedata") {
      const auto size = static_cast<std::size_t>(c.args[2].number);
      const std::uint8_t* p = c.memory.Readable(static_cast<std::uintptr_t>(c.args[1].number), size);
      if (p == nullptr) throw Runtime_Error(c.line, "Invalid memory access");
      files[open_path].append(reinterpret_cast<const char*>(p), size);
      return Value::Of(c.args[2].number);
    }
    if (n == "closefile") return Value();
    return std::nullopt;
  }

 private:
  std::string open_path;
};

// Runs the source with the Windows functions it calls, as the compiler hands them on.
std::string Run_Source(const std::string& source, Recording_Host& host, const Program_Data& data = {}) {
  const Program p = Parse(source);
  Program_Data with_functions = data;
  with_functions.functions = Windows_Functions_Called(p);
  const int code = Run_Program(p, with_functions, host);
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
      {"Print(Str(Bool(1 < 2)) + Str(Bool(2 < 1 Or 0)) + Str(Bool(\"a\" = \"a\" And Not 3 > 4)))", "101"},
      {"Debug Print(\"not compiled\")\nPrint(\"y\")", "y"},
      {"#Two = 2\nCompilerIf #PB_Compiler_Unicode And #Two = 2\n  Print(\"u\")\nCompilerElse\n  Print(\"a\")\nCompilerEndIf\n"
       "CompilerSelect #Two\n  CompilerCase 1\n    Print(\"1\")\n  CompilerDefault\n    Print(\"d\")\nCompilerEndSelect",
       "ud"},
      {"Print(\"a\" +\n      \"b\" + Str(1 |\n 2))", "ab3"},
      {"#PI = 3.5\n#Twice = #PI * 2\nPrint(StrF(#Twice, 1) + \" \" + StrF(-#PI / 2, 2))", "7.0 -1.75"},
      {"Define g.GUID\ng\\Data4[7] = 9\ng\\Data3 = 1\nPrint(Str(g\\Data4[7]) + Str(PeekB(@g + 15)) + Str(PeekW(@g + 6)))", "991"},
      {"Procedure P()\n  Here:\n  Print(\"p\")\nEndProcedure\nHere:\nP()", "p"},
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
      "Print(Hex(PeekL(?IID) & $FFFFFFFF) + \" \" + PeekS(?Text, -1, #PB_Ascii))\n"
      "Temp$ = GetTemporaryDirectory()\n"
      "If CreateFile(1, Temp$ + \"g.swf\")\n"
      "  WriteData(1, ?Game, ?Game_End - ?Game)\n"
      "  CloseFile(1)\n"
      "EndIf\n",
      host, data);
  EXPECT_EQ(out, "D27CDB6C Hi");
  EXPECT_EQ(host.files["T:\\g.swf"], "swf-bytes");
}

TEST(Interpreter, VariablesStringsAndStructuresLiveInMemory) {
  struct Case { const char* source; const char* output; };
  const Case cases[] = {
      {"x.l = 5 : *p = @x : PokeL(*p, 7) : Print(Str(x))", "7"},
      {"s$ = Space(4) : PokeS(@s$, \"ab\") : Print(s$ + Str(Len(s$)))", "ab2"},
      {"s$ = \"hello\" : Print(PeekS(@s$, 3) + Str(PeekU(@s$ + 2)))", "hel101"},
      {"s$ = Space(10) : a = @s$ : s$ = \"x\" : If a = @s$ : Print(\"kept\") : EndIf", "kept"},
      {"b.b = 200 : a.a = 200 : w.w = 40000 : u.u = -1 : l.l = $FFFFFFFF : q.q = $FFFFFFFF\n"
       "Print(Str(b) + \" \" + Str(a) + \" \" + Str(w) + \" \" + Str(u) + \" \" + Str(l) + \" \" + Str(q))",
       "-56 200 -25536 65535 -1 4294967295"},
      {"Define r.RECT : r\\right = 30 : r\\left = 10 : Print(Str(r\\right - r\\left) + \" \" + Str(PeekL(@r + 8)))", "20 30"},
      {"Define r.RECT : *q.RECT = @r : *q\\bottom = 9 : Print(Str(r\\bottom))", "9"},
      {"Structure Pair\n  a.w\n  b.l\n  name$\nEndStructure\nDefine p.Pair : p\\b = 4 : p\\name$ = \"n\" : Print(Str(PeekL(@p + 2)) + p\\name$)", "4n"},
      {"*m = AllocateMemory(8) : PokeL(*m + 4, 3) : Print(Str(PeekL(*m + 4)) + Str(MemorySize(*m))) : FreeMemory(*m)", "38"},
      {"*m = AllocateMemory(4) : PokeS(*m, \"abc\", -1, #PB_Ascii) : Print(PeekS(*m, -1, #PB_Ascii))", "abc"},
      {"\xEF\xBB\xBFs$ = \"\xE6\xB8\xB8\xE6\x88\x8F\" : Print(Str(Len(s$)) + Hex(PeekU(@s$)))", "26E38"},
      {"Procedure Set(*x)\n  PokeL(*x, 11)\nEndProcedure\nDefine v.l : Set(@v) : Print(Str(v))", "11"},
      {"Print(LSet(\"ab\", 4, \"*\") + \"|\" + RSet(\"ab\", 4) + \"|\" + LSet(\"abcdef\", 3))", "ab**|  ab|abc"},
      {"Print(StringField(\"a,b,,c\", 2, \",\") + StringField(\"a,b,,c\", 4, \",\") + Str(CountString(\"a,b,,c\", \",\")))", "bc3"},
      {"Print(Trim(\"xxaxx\", \"x\") + LTrim(\"  a \") + \"|\" + RTrim(\" a  \") + \"|\" + ReverseString(\"abc\"))", "aa | a|cba"},
      {"f$ = \"C:\\Games\\snooker.v2.swf\" : Print(GetPathPart(f$) + \"|\" + GetFilePart(f$) + \"|\" + GetFilePart(f$, 1) + \"|\" + GetExtensionPart(f$) + \"|\" + GetPathPart(\"x\"))",
       "C:\\Games\\|snooker.v2.swf|snooker.v2|swf|"},
      {"Print(Hex(255) + \" \" + Hex(-1, #PB_Long) + \" \" + Bin(5) + \" \" + Str(FindString(\"ABC\", \"b\", 1, #PB_String_NoCase)))", "FF FFFFFFFF 101 2"},
      {"Print(Hex(-1, #PB_Unicode) + \" \" + Hex(-1, #PB_Byte) + \" \" + Hex(-1, #PB_Word) + \" \" + Bin(-1, #PB_Ascii) + \" \" + Hex(-1))",
       "FFFF FF FFFF 11111111 FFFFFFFFFFFFFFFF"},
      {"Print(Str(Asc(Chr($6E38))) + \" \" + Str(Len(Chr($1F600))) + \" \" + Str(Val(\"-42x\")) + \" \" + StrF(ValF(\"2.5\") * 2, 2))", "28216 2 -42 5.00"},
      {"Procedure.s Twice(s$)\n  Protected t$ = s$ + s$\n  ProcedureReturn t$\nEndProcedure\nPrint(Twice(\"ab\") + Twice(\"c\"))", "ababcc"},
  };
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(Run_Source(c.source), c.output) << c.source;
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.source << "\n  -> " << e.what();
    }
  }
}

TEST(Interpreter, NamesAreBoundAsTheSourceReads) {
  struct Case { const char* source; const char* output; };
  const Case cases[] = {
      // a procedure's variable is global only when Global came before it
      {"Procedure Early()\n  g = 5\nEndProcedure\nGlobal g = 1\nProcedure Late()\n  g + 1\nEndProcedure\n"
       "Early() : Late() : Print(Str(g))", "2"},
      // Shared before the main code has the variable: the main code's one
      {"Procedure Set()\n  Shared later$\n  later$ = \"set\"\nEndProcedure\nSet() : Print(later$)", "set"},
      // a recursive procedure's frames each have their own variables
      {"Procedure.s Down(n)\n  Protected s$ = Str(n)\n  If n > 0 : s$ + Down(n - 1) : EndIf\n  ProcedureReturn s$\n"
       "EndProcedure\nPrint(Down(4))", "43210"},
      // a Global declared in a procedure, then used by the main code
      {"Procedure Make()\n  Global made = 3\nEndProcedure\nMake() : Print(Str(made * 2))", "6"},
      // fields of a structure and of its base, through a pointer
      {"Structure Base\n  a.l\nEndStructure\nStructure Item Extends Base\n  b.w\n  c.l\nEndStructure\n"
       "Define x.Item, y.Item\nx\\a = 1 : x\\b = 2 : *p.Item = @y : *p\\c = 9\nPrint(Str(x\\a + x\\b) + Str(y\\c) + Str(PeekL(@y + 6)))",
       "399"},
  };
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(Run_Source(c.source), c.output) << c.source;
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.source << "\n  -> " << e.what();
    }
  }
}

// A COM object of the test: a vtable of made-up addresses.
struct Fake_Object {
  const std::uintptr_t* vtable;
};

TEST(Interpreter, NativeCallsImportsPrototypesAndInterfaces) {
  Recording_Host host;
  std::vector<std::vector<std::uintptr_t>> calls;
  auto record = [&](std::uint64_t result) {
    return [&, result](const std::vector<std::uintptr_t>& w) { calls.push_back(w); return result; };
  };
  const std::uintptr_t vtable[10] = {0x100, 0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108, 0x109};
  const Fake_Object object{vtable};
  host.exports["test.dll!Add"] = 0x10;
  host.natives[0x10] = [](const std::vector<std::uintptr_t>& w) { return std::uint64_t{w[0] + w[1]}; };
  host.exports["test.dll!Length"] = 0x11;
  host.natives[0x11] = [](const std::vector<std::uintptr_t>& w) {
    return std::uint64_t{std::strlen(reinterpret_cast<const char*>(w[0]))};
  };
  host.exports["test.dll!Object"] = 0x12;
  host.natives[0x12] = [&](const std::vector<std::uintptr_t>&) { return std::uint64_t{reinterpret_cast<std::uintptr_t>(&object)}; };
  host.exports["kernel32.dll!GetLongPathNameW"] = 0x13;
  host.natives[0x13] = [](const std::vector<std::uintptr_t>& w) {
    const std::u16string long_path = u"C:\\Long Folder\\";
    if (w[2] <= long_path.size()) return std::uint64_t{long_path.size() + 1};
    std::memcpy(reinterpret_cast<void*>(w[1]), long_path.c_str(), (long_path.size() + 1) * 2);
    return std::uint64_t{long_path.size()};
  };
  host.exports["skin.dll!Init"] = 0x14;
  host.natives[0x14] = record(1);
  for (std::uintptr_t slot = 0x100; slot < 0x10A; ++slot) host.natives[slot] = record(slot - 0x100);

  const std::string out = Run_Source(
      "Import \"test.lib\"\n  Add(a.l, b.l)\n  Length(s.p-ascii)\n  Object()\nEndImport\n"
      "Interface IThing Extends IDispatch\n  Foo(x.l)\n  Name(s.p-bstr)\nEndInterface\n"
      "Prototype Proto_Init(hWnd.i, App.p-ascii)\n"
      "Print(Str(Add(2, 40)) + \" \" + Str(Length(\"four\")) + \" \")\n"
      "Folder$ = \"C:\\LONGFO~1\\\"\n"
      "Size = GetLongPathName_(Folder$, #Null, 0)\n"
      "Long$ = Space(Size)\n"
      "Length = GetLongPathName_(Folder$, @Long$, Size)\n"
      "Print(PeekS(@Long$, Length) + \" \")\n"
      "Thing.IThing = Object()\n"
      "Print(Str(Thing\\Foo(5)) + Str(Thing\\Name(\"movie\")) + Str(Thing\\Release()) + \" \")\n"
      "Define Init.Proto_Init\n"
      "If OpenLibrary(0, \"skin.dll\")\n"
      "  Init = GetFunction(0, \"Init\")\n"
      "  If Init : Init(77, \"app\") : EndIf\n"
      "  CloseLibrary(0)\n"
      "EndIf\n"
      "Print(Str(IsLibrary(0)) + Str(OpenLibrary(1, \"none.dll\")))\n",
      host);
  EXPECT_EQ(out, "42 4 C:\\Long Folder\\ 782 [freed]00");
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].size(), 2u);  // this, 5: slot 7 after IUnknown's 3 and IDispatch's 4
  EXPECT_EQ(calls[0][0], reinterpret_cast<std::uintptr_t>(&object));
  EXPECT_EQ(calls[0][1], 5u);
  EXPECT_EQ(calls[1][1], 0x5000u);  // the BSTR made for the call
  ASSERT_EQ(host.freed_bstrs.size(), 1u);
  EXPECT_EQ(host.freed_bstrs[0], u"movie");
  EXPECT_TRUE(host.bstrs.empty());
  EXPECT_EQ(calls[3][0], 77u);
}

TEST(Interpreter, PseudoTypesAndWideArguments) {
  Recording_Host host;
  std::vector<std::vector<std::uintptr_t>> calls;
  host.exports["test.dll!Utf8_Length"] = 0x20;
  host.natives[0x20] = [](const std::vector<std::uintptr_t>& w) {
    return std::uint64_t{std::strlen(reinterpret_cast<const char*>(w[0]))};
  };
  host.exports["test.dll!Wide_Length"] = 0x21;
  host.natives[0x21] = [](const std::vector<std::uintptr_t>& w) {
    return std::uint64_t{std::u16string(reinterpret_cast<const char16_t*>(w[0])).size()};
  };
  host.exports["test.dll!Words"] = 0x22;
  host.natives[0x22] = [&](const std::vector<std::uintptr_t>& w) {
    calls.push_back(w);
    return std::uint64_t{0xFFFFFFFFu};
  };
  const std::string out = Run_Source(
      "\xEF\xBB\xBFImport \"test.lib\"\n  Utf8_Length(s.p-utf8)\n  Wide_Length(s.p-unicode)\n"
      "  Words.l(q.q, d.d, f.f, n)\nEndImport\n"
      "Print(Str(Utf8_Length(\"\xE6\xB8\xB8\xE6\x88\x8F\")) + \" \" + Str(Wide_Length(\"\xE6\xB8\xB8\xE6\x88\x8F\")) + \" \")\n"
      "Print(Str(Words(5, 1.5, 2.5, 7)))\n",
      host);
  EXPECT_EQ(out, "6 2 -1");
  ASSERT_EQ(calls.size(), 1u);
  // A quad and a double take two words on a 32-bit machine, one on a 64-bit one.
  EXPECT_EQ(calls[0].size(), sizeof(void*) == 4 ? 6u : 4u);
  EXPECT_EQ(calls[0][0], 5u);
  EXPECT_EQ(calls[0].back(), 7u);
}

TEST(Interpreter, WindowsFunctionsTakeTheTypesOfTheImportLists) {
  Recording_Host host;
  std::vector<std::vector<std::uintptr_t>> calls;
  std::u16string text;
  host.exports["oleaut32.dll!VarBstrFromR8"] = 0x30;  // (double, lcid, flags, *bstr)
  host.exports["kernel32.dll!GetWindowsDirectoryW"] = 0x31;
  for (std::uintptr_t address : {0x30, 0x31})
    host.natives[address] = [&, address](const std::vector<std::uintptr_t>& w) {
      calls.push_back(w);
      if (address == 0x31 && w[0] != 0) text = reinterpret_cast<const char16_t*>(w[0]);
      return std::uint64_t{3};
    };
  const std::string out = Run_Source(
      "Print(Str(VarBstrFromR8_(2.5, 0, 0, 0)) + Str(getwindowsdirectory_(\"buffer\", 7)))\n"
      "GetWindowsDirectory_(#Null$, 0)", host);
  EXPECT_EQ(out, "33");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2][0], 0u);  // #Null$: a null pointer, no text
  EXPECT_EQ(calls[0].size(), sizeof(void*) == 4 ? 5u : 4u);
  double d = 0;
  std::memcpy(&d, calls[0].data(), 8);
  if (sizeof(void*) == 4) {
    std::uint64_t bits = calls[0][0] | static_cast<std::uint64_t>(calls[0][1]) << 32;
    std::memcpy(&d, &bits, 8);
  }
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(text, u"buffer");  // a string goes as its address
  EXPECT_EQ(calls[1][1], 7u);
}

TEST(Interpreter, FaultsAtRunTimeNameTheirLine) {
  struct Case { const char* source; int line; const char* message; };
  const Case cases[] = {
      {"a = 0\nb = 1 / a", 2, "Division by zero"},
      {"x = PeekL(12)", 1, "not memory of the program"},
      {"s$ = \"ab\"\nx$ = PeekS(@s$, 100)", 2, "not memory of the program"},
      {"Define x.l\n\nPokeQ(@x, 1)", 3, "not memory of the program"},
      {"\nPokeL(?IID, 1)", 2, "read-only"},
      {"FreeMemory(4096)", 1, "not memory given by AllocateMemory"},
      {"*m = AllocateMemory(4)\nCopyMemory(*m, *m + 2, 4)", 2, "not memory of the program"},
      {"\nOpenWindow(0, 0, 0, 10, 10, \"t\")", 2, "not carried out by this runtime"},
      {"Procedure R(n)\n  ProcedureReturn R(n + 1)\nEndProcedure\nR(0)", 2, "Stack overflow"},
      {"Import \"missing.lib\"\n  F()\nEndImport\nF()", 1, "'missing.dll' can't be found"},
      {"x = 1\nImport \"test.lib\"\n  F()\n  Gone(a.l)\nEndImport", 4, "'Gone' can't be found in 'test.dll'"},
      {"Define o.IUnknown\n\no\\Release()", 3, "is null"},
      {"\nGetTickCount_()", 2, "'GetTickCount' can't be found in 'kernel32.dll'"},
      // resolved before the program runs: nothing is printed first
      {"OpenConsole()\nPrint(\"x\")\nx = GetWindowsDirectory_(0, 0)", 3, "'GetWindowsDirectoryW' can't be found in 'kernel32.dll'"},
      {"If 0\n  Beep_(1, 2)\nEndIf", 2, "'Beep' can't be found"},
      {"\nProcedure A()\nEndProcedure\nx = @A()", 4, "address of a procedure"},
  };
  const std::string bytes = "abcd";
  Program_Data data;
  data.bytes = reinterpret_cast<const std::uint8_t*>(bytes.data());
  data.size = bytes.size();
  data.labels = {{"IID", 0}};
  for (const Case& c : cases) {
    Recording_Host host;
    host.exports["test.dll!F"] = 0x10;
    try {
      Run_Source(c.source, host, data);
      ADD_FAILURE() << "ran: " << c.source;
    } catch (const Runtime_Error& e) {
      EXPECT_EQ(e.line(), c.line) << c.source << "\n  " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace pbc
