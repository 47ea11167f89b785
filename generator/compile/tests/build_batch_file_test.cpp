/*
 * Pins down, byte for byte, how paths are quoted and what the compile and delete batch files hold,
 * without running either. The paths come from the real derivation, so a change there shows here
 * too. The expected texts are spelt out in full, quotes and CR LF included.
 */
#include "build_batch_file.hpp"

#include <gtest/gtest.h>

namespace tivolda {
namespace {

// The callback answers yes for each folder level, so no folder is made on disk.
Build_Paths Paths_Of(const char* game, Output_Mode mode, const char* output_folder, const char* id) {
  return Derive_Build_Paths(game, mode, output_folder, id, [](const std::string&) { return true; });
}

// In a batch file "%%" stands for one "%", even between quotes, so "a%b%%" has to become
// "a%%b%%%%". The quotes alone keep "&", "(" and "^" plain.
TEST(BuildBatchFile, QuotesEveryPathAndDoublesEveryPercent) {
  struct Case { const char* path; const char* quoted; };
  const Case cases[] = {
      {"C:\\games\\a.b.pb", "\"C:\\games\\a.b.pb\""},
      {"C:\\100% & (x) ^y\\a%b%%.pb", "\"C:\\100%% & (x) ^y\\a%%b%%%%.pb\""},
      {"%PATH%", "\"%%PATH%%\""},
      {"", "\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Batch_Quoted(c.path), c.quoted) << c.path;
}

TEST(BuildBatchFile, CompileFormIsTwoLinesInCrLf) {
  const Build_Paths paths = Paths_Of("C:\\games\\a.b.swf", Output_Mode::Same_As_Source, "", "a.b");
  EXPECT_EQ(Compile_Batch_Text(paths, "C:\\PureBasic\\Compilers\\", "C:\\icons\\game.ico"),
            "cd \"C:\\games\\\"\r\n"
            "\"C:\\PureBasic\\Compilers\\PBCompiler.exe\" \"C:\\games\\a.b.pb\""
            " /EXE \"C:\\games\\a.b.exe\" /RESOURCE \"C:\\games\\a.b.rc\""
            " /ICON \"C:\\icons\\game.ico\" > \"C:\\games\\a.b.log\"\r\n");
}

TEST(BuildBatchFile, CompileFormInTheOutputFolderWithSpecialCharacters) {
  const Build_Paths paths =
      Paths_Of("D:\\my & (games)\\x%y%.swf", Output_Mode::Output_Folder, "C:\\Release\\", "x%y%");
  EXPECT_EQ(Compile_Batch_Text(paths, "C:\\PB 4\\", "C:\\i^c.ico"),
            "cd \"D:\\my & (games)\\\"\r\n"
            "\"C:\\PB 4\\PBCompiler.exe\" \"D:\\my & (games)\\x%%y%%.pb\""
            " /EXE \"C:\\Release\\\\x%%y%%.exe\" /RESOURCE \"D:\\my & (games)\\x%%y%%.rc\""
            " /ICON \"C:\\i^c.ico\" > \"D:\\my & (games)\\x%%y%%.log\"\r\n");
}

// The interpreter reads a batch file from disk as it runs, so lines after the one that deletes the
// file itself would be lost.
TEST(BuildBatchFile, DeleteFormRemovesTheBatchFileLast) {
  const Build_Paths paths = Paths_Of("C:\\games\\a.b.swf", Output_Mode::Output_Folder, "C:\\Release", "a.b");
  EXPECT_EQ(Delete_Batch_Text(paths),
            "del \"C:\\games\\a.b.pb\"\r\n"
            "del \"C:\\games\\a.b.rc\"\r\n"
            "del \"C:\\games\\a.b.log\"\r\n"
            "del \"C:\\games\\a.b.make.bat\"\r\n");
}

}  // namespace
}  // namespace tivolda
