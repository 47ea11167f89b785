// Compiled programs run under Wine: native calls into a DLL of the tests'
// own (stdcall, cdecl, prototypes, COM methods, BSTRs, texts both ways),
// and the faults that end a program with its line.
#include "ansi_text.hpp"
#include "wine_process.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace pbc {
namespace {

using namespace pbc::testing;
using tivolda::To_Ansi;

class Runtime_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"pbc runtime \u6e38\u620f\\";
    CreateDirectoryW(folder_.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(Windows_Path(PBC_TEST_NATIVES).c_str(), (folder_ + L"pbc_test_natives.dll").c_str(), FALSE))
        << GetLastError() << " " << To_Ansi(folder_);
  }

  // Compiles and starts the program.
  std::unique_ptr<Running_Program> Start(const std::wstring& name, const std::string& source,
                                         const std::vector<std::wstring>& environment = {}) {
    const std::string log = Compile(folder_, name, source);
    EXPECT_NE(log.find("- Program created successfully."), std::string::npos) << log;
    return std::make_unique<Running_Program>(L"\"" + folder_ + name + L".exe\"", folder_, environment);
  }

  std::wstring folder_;
};

const char kBom[] = "\xEF\xBB\xBF";

TEST_F(Runtime_Test, NativeCallsOfEveryKind) {
  const std::string source = std::string(kBom) +
      "Import \"pbc_test_natives.lib\"\r\n"
      "  Add_Std(a.l, b.l)\r\n  Make_Thing()\r\n  Live_Things()\r\n"
      "  Ansi_Length(text.p-ascii)\r\n  Wide_Length(text.p-unicode)\r\n  Write_Text(*buffer, size.l)\r\n"
      "EndImport\r\n"
      "ImportC \"pbc_test_natives.lib\"\r\n  Sum_C(a.l, b.l, c.l)\r\nEndImport\r\n"
      "Prototype.d Proto_Half(x.d)\r\n"
      "PrototypeC Proto_Sum(a.l, b.l, c.l)\r\n"
      "Interface IThing Extends IDispatch\r\n  Twice(x.l)\r\n  Name_Length(name.p-bstr, *length)\r\nEndInterface\r\n"
      "OpenConsole()\r\n"
      "PrintN(Str(Add_Std(2, 40)) + \" \" + Str(Sum_C(1, 2, 3)))\r\n"
      // Many cdecl calls: a thunk that left the arguments on the stack would overflow it.
      "For i = 1 To 20000 : s = Sum_C(i, 0, 0) : Next\r\n"
      "PrintN(Str(s))\r\n"
      "If OpenLibrary(0, \"pbc_test_natives.dll\")\r\n"
      "  Define Half.Proto_Half = GetFunction(0, \"Half\")\r\n"
      "  Define Sum.Proto_Sum = GetFunction(0, \"Sum_C\")\r\n"
      "  PrintN(StrD(Half(5.0)) + \" \" + Str(Sum(4, 5, 6)) + \" \" + Str(CallFunction(0, \"Add_Std\", 1, 1)) + \" \" + Str(IsLibrary(0)))\r\n"
      "  CloseLibrary(0)\r\n"
      "EndIf\r\n"
      "PrintN(Str(IsLibrary(0)) + \" \" + Str(OpenLibrary(1, \"no such library.dll\")))\r\n"
      "PrintN(Str(Ansi_Length(\"\xE6\xB8\xB8\xE6\x88\x8F\")) + \" \" + Str(Wide_Length(\"\xE6\xB8\xB8\xE6\x88\x8F\")))\r\n"
      "Define Thing.IThing = Make_Thing()\r\n"
      "Define Length.l\r\n"
      "PrintN(Str(Thing\\Twice(21)) + \" \" + Str(Thing\\Name_Length(\"\xE6\xB8\xB8\xE6\x88\x8F\", @Length)) + \" \" + Str(Length))\r\n"
      "Define Unknown.IUnknown = Thing\r\n"
      "Unknown\\AddRef()\r\n"
      "PrintN(Str(Thing\\Release()) + \" \" + Str(Unknown\\Release()) + \" \" + Str(Live_Things()))\r\n"
      "Text$ = Space(10)\r\n"
      "Written = Write_Text(@Text$, 11)\r\n"
      "PrintN(Text$ + \" \" + Str(Written) + \" \" + Str(Len(Text$)))\r\n"
      "Size = GetLongPathName_(\"C:\\windows\", #Null, 0)\r\n"
      "Long$ = Space(Size)\r\n"
      "Got = GetLongPathName_(\"C:\\windows\", @Long$, Size)\r\n"
      "PrintN(LCase(PeekS(@Long$, Got)))\r\n";
  auto program = Start(L"natives", source);
  EXPECT_EQ(program->Wait(), 0u);
  EXPECT_EQ(program->Output(),
            "42 6\r\n20000\r\n2.5 15 2 1\r\n0 0\r\n4 2\r\n42 0 2\r\n1 0 0\r\nnative 6 6\r\nc:\\windows\r\n");
}

// Windows functions beyond the few the player calls, each from its DLL with
// the parameters of PureBasic's import lists.
TEST_F(Runtime_Test, WindowsFunctionsOfTheImportLists) {
  const std::string source =
      "OpenConsole()\r\n"
      "Folder$ = Space(260)\r\n"
      "Length = GetWindowsDirectory_(@Folder$, 260)\r\n"
      "PrintN(LCase(Folder$) + \" \" + Str(Bool(Length = lstrlen_(Folder$))))\r\n"
      "PrintN(Str(MulDiv_(10, 6, 4)) + \" \" + Str(IsWindow_(0)) + \" \" + Str(lstrlen_(#Null$)))\r\n"
      "Define r.RECT\r\n"
      "SetRect_(@r, 1, 2, 30, 40)\r\n"
      "PrintN(Str(r\\right - r\\left) + \" \" + Str(PtInRect_(@r, 5 | 6 << 32)))\r\n";
  auto program = Start(L"windows_functions", source);
  EXPECT_EQ(program->Wait(), 0u);
  EXPECT_EQ(program->Output(), "c:\\windows 1\r\n15 0 0\r\n29 1\r\n");
}

// The event queue of a window: the size event of its opening, timer
// events, a shortcut, a click, the close; gadgets where the program put
// them, read back from the real controls.
TEST_F(Runtime_Test, EventQueueAndGadgets) {
  const std::string source =
      "OpenConsole()\r\n"
      "If OpenWindow(0, 10, 10, 300, 200, \"Events\", #PB_Window_SystemMenu | #PB_Window_ScreenCentered)\r\n"
      "  ButtonGadget(1, 10, 20, 100, 30, \"Go\")\r\n"
      "  PanelGadget(2, 120, 10, 160, 150)\r\n"
      "  AddGadgetItem(2, -1, \"One\")\r\n"
      "  ButtonGadget(3, 5, 6, 50, 20, \"In\")\r\n"
      "  CloseGadgetList()\r\n"
      "  AddWindowTimer(0, 7, 50)\r\n"
      "  AddKeyboardShortcut(0, #PB_Shortcut_Escape, 5)\r\n"
      "  PrintN(\"W \" + Str(WindowWidth(0)) + \"x\" + Str(WindowHeight(0)))\r\n"
      "  PrintN(\"B \" + Str(GadgetX(1)) + \",\" + Str(GadgetY(1)) + \" \" + Str(GadgetWidth(1)) + \"x\" + Str(GadgetHeight(1)))\r\n"
      "  Repeat\r\n"
      "    Select WaitWindowEvent()\r\n"
      "      Case #PB_Event_SizeWindow\r\n"
      "        PrintN(\"size\")\r\n"
      "      Case #PB_Event_Timer\r\n"
      "        Timers + 1\r\n"
      "        If Timers = 2\r\n"
      "          RemoveWindowTimer(0, 7)\r\n"
      "          PrintN(\"timers \" + Str(EventTimer()))\r\n"
      "          Delay(1500)\r\n"  // the test reads the gadgets meanwhile
      "          PostMessage_(WindowID(0), $0100, #VK_ESCAPE, 0)\r\n"
      "        EndIf\r\n"
      "      Case #PB_Event_Menu\r\n"
      "        PrintN(\"menu \" + Str(EventMenu()))\r\n"
      "        PostMessage_(GadgetID(1), $00F5, 0, 0)\r\n"
      "      Case #PB_Event_Gadget\r\n"
      "        PrintN(\"gadget \" + Str(EventGadget()) + \" \" + Str(EventType()))\r\n"
      "        PostMessage_(WindowID(0), #WM_CLOSE, 0, 0)\r\n"
      "      Case #PB_Event_CloseWindow\r\n"
      "        PrintN(\"close\")\r\n"
      "        Quit = 1\r\n"
      "    EndSelect\r\n"
      "  Until Quit\r\n"
      "EndIf\r\n";
  auto program = Start(L"events", source);
  HWND window = program->Find_Window(L"Events");
  ASSERT_NE(window, nullptr);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 200);
  HWND button = nullptr;
  for (int i = 0; i < 100 && button == nullptr; ++i, Sleep(20)) button = GetDlgItem(window, 1);
  ASSERT_NE(button, nullptr);
  RECT r;
  GetWindowRect(button, &r);
  MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right - r.left, 100);
  EXPECT_EQ(r.bottom - r.top, 30);
  EXPECT_EQ(program->Wait(), 0u);
  EXPECT_EQ(program->Output(), "W 300x200\r\nB 10,20 100x30\r\nsize\r\ntimers 7\r\nmenu 5\r\ngadget 1 0\r\nclose\r\n");
}

// A fault shows "Line N: ..." in a message box and ends the program with
// exit code 1.
TEST_F(Runtime_Test, FaultsShowTheirLineAndEndTheProgram) {
  struct Case { const wchar_t* name; const char* source; const char* message; };
  const Case cases[] = {
      {L"no_dll", "x = 1\r\nImport \"pbc_missing.lib\"\r\n  F()\r\nEndImport\r\nF()\r\n",
       "Line 2: The library 'pbc_missing.dll' can't be found."},
      {L"no_function", "Import \"pbc_test_natives.lib\"\r\n  Add_Std(a.l, b.l)\r\n  Gone()\r\nEndImport\r\n",
       "Line 3: The function 'Gone' can't be found in 'pbc_test_natives.dll'."},
      {L"bad_pointer", "x = 1\r\n\r\ny = PeekL(12345)\r\n", "Line 3: Invalid memory access"},
      {L"null_object", "Define o.IUnknown\r\no\\Release()\r\n", "Line 2: The object 'o' is null"},
      {L"native_crash", "Import \"pbc_test_natives.lib\"\r\n  Poke_At(*where)\r\nEndImport\r\n\r\nPoke_At(0)\r\n",
       "Line 5: the native code called here failed"},
      {L"string_grows", "s$ = \"x\"\r\nRepeat\r\n  s$ + s$\r\nForEver\r\n", "Line 3: Out of memory"},
      // A Windows function of the import lists whose DLL this system lacks: found missing when the
      // program starts, not when the call comes.
      {L"no_windows_dll", "x = 1\r\nIf x = 2\r\n  AddPointsPenData_(0, 0, 0, 0)\r\nEndIf\r\n",
       "Line 3: The library 'penwin32.dll' can't be found."},
  };
  for (const Case& c : cases) {
    auto program = Start(c.name, c.source);
    HWND box = program->Find_Window(L"Runtime error", L"#32770");
    ASSERT_NE(box, nullptr) << To_Ansi(c.name);
    EXPECT_EQ(To_Ansi(Message_Box_Text(box)).rfind(c.message, 0), 0u) << To_Ansi(Message_Box_Text(box));
    Press_Button(box, IDOK);
    EXPECT_EQ(program->Wait(), 1u) << To_Ansi(c.name);
  }
}

// Memory that can't be had: AllocateMemory gives 0, as PureBasic's does,
// and the program goes on.
TEST_F(Runtime_Test, AllocateMemoryGivesZeroWhenMemoryRunsOut) {
  const std::string source =
      "OpenConsole()\r\n"
      "Repeat\r\n"
      "  *m = AllocateMemory(100000000)\r\n"
      "  If *m : Count + 1 : EndIf\r\n"
      "Until *m = 0 Or Count > 100\r\n"
      "If Count > 2 And Count < 40 : PrintN(Str(*m) + \" ok\") : Else : PrintN(Str(Count)) : EndIf\r\n";
  auto program = Start(L"out_of_memory", source);
  EXPECT_EQ(program->Wait(), 0u);
  EXPECT_EQ(program->Output(), "0 ok\r\n");
}

// A program whose file was changed after it was compiled (its text, its
// labels or its embedded data) says so and ends before it does anything.
TEST_F(Runtime_Test, DamagedProgramsEndBeforeTheyRun) {
  Write_File(folder_ + L"media.bin", "MEDIA-BYTES-MEDIA-BYTES");
  const std::string source =
      "If CreateFile(0, \"ran.txt\") : CloseFile(0) : EndIf\r\n"
      "Marker$ = \"PROGRAM-TEXT-MARKER\"\r\n"
      "x = ?Media_Label_Marker\r\n"
      "DataSection\r\n  Media_Label_Marker:\r\n  IncludeBinary \"media.bin\"\r\nEndDataSection\r\n";
  const std::string log = Compile(folder_, L"damaged", source);
  ASSERT_NE(log.find("- Program created successfully."), std::string::npos) << log;
  const std::wstring exe = folder_ + L"damaged.exe";
  const std::string bytes = Read_File(exe);
  ASSERT_FALSE(bytes.empty());
  for (const char* marker : {"PROGRAM-TEXT-MARKER", "Media_Label_Marker:", "MEDIA-BYTES", "Media_Label_Marker"}) {
    // The last occurrence: the label table comes after the program text.
    const std::size_t at = bytes.rfind(marker);
    ASSERT_NE(at, std::string::npos) << marker;
    std::string bad = bytes;
    bad[at + 3] ^= 0x20;
    const std::wstring copy = folder_ + L"damaged_copy.exe";
    Write_File(copy, bad);
    DeleteFileW((folder_ + L"ran.txt").c_str());
    Running_Program program(L"\"" + copy + L"\"", folder_);
    HWND box = program.Find_Window(L"Runtime error", L"#32770");
    ASSERT_NE(box, nullptr) << marker;
    EXPECT_EQ(To_Ansi(Message_Box_Text(box)).rfind("This program is damaged: ", 0), 0u) << To_Ansi(Message_Box_Text(box));
    Press_Button(box, IDOK);
    EXPECT_EQ(program.Wait(), 1u) << marker;
    EXPECT_FALSE(Exists(folder_ + L"ran.txt")) << marker;
  }
  // The undamaged program runs.
  Running_Program good(L"\"" + exe + L"\"", folder_);
  EXPECT_EQ(good.Wait(), 0u);
  EXPECT_TRUE(Exists(folder_ + L"ran.txt"));
}

// The longest expressions the compiler takes run in the stub (a longer
// one is refused when it is compiled).
TEST_F(Runtime_Test, TheLongestAcceptedExpressionsRun) {
  std::string sum = "a = 1", text = "t$ = \"x\"", nested = "b = Len(Str(1";
  for (int i = 1; i < 1000; ++i) sum += " + 1";
  for (int i = 1; i < 1000; ++i) text += " + \"x\"";
  for (int i = 1; i < 990; ++i) nested += " + 1";
  const std::string source = "OpenConsole()\r\n" + sum + "\r\n" + text + "\r\n" + nested +
                             "))\r\nPrintN(Str(a) + \" \" + Str(Len(t$)) + \" \" + Str(b))\r\n";
  auto program = Start(L"long_expressions", source);
  EXPECT_EQ(program->Wait(), 0u);
  EXPECT_EQ(program->Output(), "1000 1000 3\r\n");
}

}  // namespace
}  // namespace pbc
