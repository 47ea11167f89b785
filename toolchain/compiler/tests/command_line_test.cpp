#include "command_line.hpp"
#include "output_rules.hpp"

#include <gtest/gtest.h>

namespace pbc {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, OptionsInAnyCaseAndOrder) {
  const Args lines[] = {
      {"a b&c%.pb", "/EXE", "out dir\\g.exe", "/RESOURCE", "g.rc", "/ICON", "i.ico"},
      {"/icon", "i.ico", "/Exe", "out dir\\g.exe", "a b&c%.pb", "/resource", "g.rc"},
  };
  for (const Args& args : lines) {
    const auto o = Parse_Command_Line(args);
    EXPECT_EQ(o.source, "a b&c%.pb");
    EXPECT_EQ(o.exe, "out dir\\g.exe");
    EXPECT_EQ(o.resource, "g.rc");
    EXPECT_EQ(o.icon, "i.ico");
  }
  const auto wide = Parse_Command_Line(std::vector<std::wstring>{L"\u6e38\u620f.pb", L"/EXE", L"x.exe"});
  EXPECT_EQ(wide.source, L"\u6e38\u620f.pb");
  EXPECT_TRUE(wide.icon.empty());
}

TEST(CommandLine, RefusesWhatItCannotUse) {
  struct Case { Args args; const char* message; };
  const Case cases[] = {
      {{}, "No source file"},
      {{"a.pb"}, "No program file"},
      {{"a.pb", "/EXE"}, "needs a file name"},
      {{"a.pb", "/EXE", "x.exe", "/DEBUGGER"}, "Unknown option: /DEBUGGER"},
      {{"a.pb", "/EX", "x.exe"}, "Unknown option: /EX"},
      {{"a.pb", "/EXE", "x.exe", "/exe", "y.exe"}, "twice"},
      {{"a.pb", "b.pb", "/EXE", "x.exe"}, "Only one source"},
  };
  for (const Case& c : cases) {
    try {
      Parse_Command_Line(c.args);
      ADD_FAILURE() << "accepted";
    } catch (const Usage_Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(CommandLine, DeviceNamesAreNoProgramFiles) {
  const char* const devices[] = {"NUL", "nul.exe", "C:\\games\\con.exe", "out\\Com1.exe", "LPT9", "aux .exe",
                                 "\\\\.\\nul", "\\\\?\\GLOBALROOT\\Device\\Null", "c:prn.exe", "CONOUT$"};
  for (const char* d : devices) EXPECT_TRUE(Names_A_Device(std::string(d))) << d;
  const char* const files[] = {"game.exe", "C:\\nul\\game.exe", "console.exe", "com10.exe", "lpt0.exe",
                               "\\\\?\\C:\\games\\nul2.exe", "a.nul", "C:\\games\\aux1.exe"};
  for (const char* f : files) EXPECT_FALSE(Names_A_Device(std::string(f))) << f;
  EXPECT_TRUE(Names_A_Device(std::wstring(L"D:\\\u6e38\\nul.exe")));
}

}  // namespace
}  // namespace pbc
