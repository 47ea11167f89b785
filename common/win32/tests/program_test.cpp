// What the test program knows of itself under Wine: its file, its folder,
// its arguments.
#include "program.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "ansi_text.hpp"
#include "whole_file.hpp"

namespace tivolda {
namespace {

TEST(Program, ItsOwnPathAndFolder) {
  const std::wstring path = Module_Path();
  EXPECT_NE(path.find(L"win32_base_test.exe"), std::wstring::npos);
  EXPECT_EQ(Module_Folder() + L"win32_base_test.exe", path);
  EXPECT_TRUE(File_Size(path));
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  EXPECT_NE(Module_Path(kernel).find(L"kernel32.dll"), std::wstring::npos);
}

TEST(Program, ItsArgumentsAfterItsName) {
  // As the C runtime split them for main (ASCII here: the test's own options).
  const std::vector<std::wstring> arguments = Command_Line_Arguments();
  ASSERT_EQ(arguments.size(), static_cast<std::size_t>(__argc - 1));
  for (std::size_t i = 0; i < arguments.size(); ++i) EXPECT_EQ(arguments[i], From_Ansi(__argv[i + 1]));
}

}  // namespace
}  // namespace tivolda
