// PBCompiler.exe as the generator's build batch file runs it: through
// cmd.exe, in a folder whose name holds blanks, '&', '%' and Chinese, with
// the log redirected. The programs it writes are read back with the
// version API and run.
#include "ansi_text.hpp"
#include "handles.hpp"
#include "wine_process.hpp"

#include <gtest/gtest.h>
#include <shellapi.h>
#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

namespace pbc {
namespace {

using namespace pbc::testing;
using tivolda::From_Ansi;
using tivolda::To_Ansi;

const std::wstring& Compiler() {
  static const std::wstring path = Windows_Path(PBC_COMPILER);
  return path;
}

DWORD Run_Process(const std::wstring& command_line, const std::wstring& folder, std::string* output = nullptr) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (output != nullptr) {
    CreatePipe(&read_end, &write_end, &sa, 0);
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  }
  STARTUPINFOW si{};
  si.cb = sizeof si;
  if (output != nullptr) {
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write_end;
    si.hStdError = write_end;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  }
  PROCESS_INFORMATION pi{};
  std::wstring line = command_line;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, folder.c_str(), &si, &pi)) {
    ADD_FAILURE() << "can't start: " << To_Ansi(command_line);
    return 999;
  }
  if (output != nullptr) {
    CloseHandle(write_end);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) output->append(buffer, got);
    CloseHandle(read_end);
  }
  WaitForSingleObject(pi.hProcess, 60000);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return code;
}

// The version script as the generator writes it.
std::string Version_Script(const std::string& title, const std::string& company, const std::string& version) {
  const std::string Q = "\"";
  const std::vector<std::string> lines = {
      "#define VOS_UNKNOWN  0x00000000", "#define VFT_APP  1", "", "1 VERSIONINFO",
      "FILEVERSION " + version, "PRODUCTVERSION " + version, "FILEOS VOS_UNKNOWN", "FILETYPE VFT_APP", "{",
      "  BLOCK " + Q + "StringFileInfo" + Q, "    {", "    BLOCK " + Q + "000004b0" + Q, "    {",
      "      VALUE " + Q + "CompanyName" + Q + ", " + Q + company + "\\0" + Q,
      "      VALUE " + Q + "ProductName" + Q + ", " + Q + title + "\\0" + Q,
      "      VALUE " + Q + "ProductVersion" + Q + ", " + Q + version + "\\0" + Q,
      "      VALUE " + Q + "FileVersion" + Q + ", " + Q + version + "\\0" + Q,
      "      VALUE " + Q + "FileDescription" + Q + ", " + Q + title + "\\0" + Q,
      "      VALUE " + Q + "InternalName" + Q + ", " + Q + title + "\\0" + Q,
      "      VALUE " + Q + "OriginalFilename" + Q + ", " + Q + title + ".exe\\0" + Q,
      "    }", "  }  BLOCK " + Q + "VarFileInfo" + Q, "  {",
      "    VALUE " + Q + "Translation" + Q + ", 0x0000, 0x4b0", "  }", "}"};
  std::string s;
  for (std::size_t i = 0; i < lines.size(); ++i) s += (i ? "\r\n" : "") + lines[i];
  return s;
}

class Compiler_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"pbc test & 100% \u6e38\u620f\\";
    CreateDirectoryW(folder_.c_str(), nullptr);
  }

  // Writes the batch file as the generator does and runs it; returns the log.
  // script: the version resource script, or empty for none (then no icon either).
  std::string Compile_Through_Batch(const std::wstring& name, const std::string& source, const std::string& script) {
    return testing::Compile_Through_Batch(folder_, name, source, script);
  }

  std::wstring folder_;
  const std::string title_ = "\xCB\xB9\xC5\xB5\xBF\xCB\xCC\xA8\xC7\xF2";  // 斯诺克台球
};

TEST_F(Compiler_Test, ConsoleProgramWithVersionAndIconRuns) {
  Write_File(folder_ + L"data.bin", "12345");
  const std::string log = Compile_Through_Batch(
      L"hello",
      "OpenConsole()\r\nPrintN(\"Hello \" + Str(6 * 7))\r\nPrintN(Str(?A_End - ?A) + PeekS(?A, 2, #PB_Ascii))\r\nEnd 3\r\n"
      "DataSection\r\n  A:\r\n  IncludeBinary \"data.bin\"\r\n  A_End:\r\nEndDataSection\r\n",
      Version_Script(title_, "Tivolda(http://www.x.com)", "2,0,0,0"));
  std::istringstream lines(log);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) ++count;
  EXPECT_GE(count, 5) << log;
  EXPECT_NE(log.find("- Program created successfully."), std::string::npos) << log;

  const std::wstring exe = folder_ + L"hello.exe";
  EXPECT_EQ(Version_String(exe, L"ProductName"), From_Ansi(title_));
  EXPECT_EQ(Version_String(exe, L"CompanyName"), L"Tivolda(http://www.x.com)");
  EXPECT_EQ(Version_String(exe, L"FileVersion"), L"2,0,0,0");
  EXPECT_EQ(Version_String(exe, L"OriginalFilename"), From_Ansi(title_ + ".exe"));
  DWORD ignored = 0;
  std::vector<std::uint8_t> block(GetFileVersionInfoSizeW(exe.c_str(), &ignored));
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00020000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(fixed->dwFileType, 1u);

  EXPECT_EQ(ExtractIconExW(exe.c_str(), -1, nullptr, nullptr, 0), 1u);

  std::string output;
  EXPECT_EQ(Run_Process(L"\"" + exe + L"\"", folder_, &output), 3u);
  EXPECT_EQ(output, "Hello 42\r\n512\r\n");
}

// A UTF-8 source with its byte-order mark: the IncludeBinary path is UTF-8
// (the file's name has characters outside the ANSI code page too).
TEST_F(Compiler_Test, Utf8SourceWithByteOrderMarkFindsItsMedia) {
  Write_File(folder_ + L"\u6e38\u620f \u00e9\u0101.bin", "UTF-8!");
  const std::string log = Compile_Through_Batch(
      L"utf8",
      "\xEF\xBB\xBFOpenConsole()\r\nPrintN(PeekS(?A, 6, #PB_Ascii) + Str(?B - ?A))\r\n"
      "DataSection\r\n  A:\r\n  IncludeBinary \"\xE6\xB8\xB8\xE6\x88\x8F \xC3\xA9\xC4\x81.bin\"\r\n  B:\r\nEndDataSection\r\n",
      "");
  EXPECT_NE(log.find("- Program created successfully."), std::string::npos) << log;
  std::string output;
  EXPECT_EQ(Run_Process(L"\"" + folder_ + L"utf8.exe\"", folder_, &output), 0u);
  EXPECT_EQ(output, "UTF-8!6\r\n");

  // The log is in the ANSI code page, the missing file's name too.
  const std::string missing = Compile_Through_Batch(
      L"utf8_missing", "\xEF\xBB\xBF\r\nDataSection\r\n  IncludeBinary \"\xE6\xB8\xB8\xE6\x88\x8F.bin\"\r\nEndDataSection\r\n", "");
  EXPECT_NE(missing.find("Line 3: IncludeBinary: the file \"\xD3\xCE\xCF\xB7.bin\" can't be opened."), std::string::npos)
      << missing;
}

TEST_F(Compiler_Test, FaultyProgramsAreRefusedWithTheirLineAndNoProgram) {
  struct Case { const char* name; const char* source; const char* line; };
  const Case cases[] = {
      {"misspelt", "OpenConsole()\r\nPrintM(\"x\")\r\n", "Line 2: 'PrintM()' is not a function"},
      {"label", "x = 1\r\n\r\ny = ?Missing\r\n", "Line 3: Label not found: Missing."},
      {"include", "DataSection\r\n  A:\r\n  IncludeBinary \"no such file.bin\"\r\nEndDataSection\r\n",
       "Line 3: IncludeBinary: the file \"no such file.bin\" can't be opened."},
      {"block", "If 1\r\n  x = 1\r\n", "Line 1: 'If' without 'EndIf'."},
      {"arguments", "\r\nMessageRequester(\"a\")\r\n", "Line 2: Incorrect number of parameters for 'MessageRequester()'"},
      {"ansi", "x = 1\r\nMessageRequester(\"\xD1\xAF\xCE\xCA\", \"a\")\r\n",
       "Line 2: A string with characters above 127 needs a UTF-8 source file with its byte-order mark."},
      {"comparison", "a = 1\r\nc = (a < 2)\r\n",
       "Line 2: Comparisons (=, <, >, =< and >=) are only supported with keyword like If, While, Until or within Bool()."},
      {"overflow", "Define b.a = 300\r\n",
       "Line 1: Overflow error: a 'character' value (.c) or 'ascii' (.a) must be between 0 and 255."},
      {"windows_function", "x = GetWindowsDirectory_(0)\r\n",
       "Line 1: Incorrect number of parameters for 'GetWindowsDirectory_()': 1 given, 2 expected."},
  };
  for (const Case& c : cases) {
    const std::wstring name = From_Ansi(c.name);
    const std::string log = Compile_Through_Batch(name, c.source, "");
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    EXPECT_NE(log.find("Error in file \""), std::string::npos) << log;
    EXPECT_FALSE(Exists(folder_ + name + L".exe")) << c.name;
  }
  // Exit codes, for people and scripts.
  EXPECT_EQ(Run_Process(L"\"" + Compiler() + L"\" block.pb /EXE block.exe", folder_), 1u);
  EXPECT_EQ(Run_Process(L"\"" + Compiler() + L"\" block.pb /EXE block.exe /NOPE", folder_), 2u);
  EXPECT_EQ(Run_Process(L"\"" + Compiler() + L"\" missing.pb /EXE x.exe", folder_), 1u);
}

// The program file is never one the compile reads, a device or a folder:
// each is refused with its name before anything is written, and the file
// it named is as it was.
TEST_F(Compiler_Test, OutputsThatWouldDestroyAnInputAreRefused) {
  const std::wstring pb = folder_ + L"victim.pb", media = folder_ + L"media.bin", ico = folder_ + L"icon.ico";
  const std::string source = "DataSection\r\n  A:\r\n  IncludeBinary \"media.bin\"\r\nEndDataSection\r\n";
  struct Case { std::wstring exe; const char* message; };
  const Case cases[] = {
      {pb, "is a file this compile reads"},
      {folder_ + L"VICTIM.PB", "is a file this compile reads"},
      {L"victim.pb", "is a file this compile reads"},
      {media, "is a file this compile reads"},
      {ico, "is a file this compile reads"},
      {L"NUL", "names a device"},
      {L"con.exe", "names a device"},
      {folder_ + L"com1.exe", "names a device"},
      {folder_.substr(0, folder_.size() - 1), "is a folder"},
      {folder_ + L"no such folder\\x.exe", "doesn't exist"},
  };
  for (const Case& c : cases) {
    Write_File(pb, source);
    Write_File(media, "media bytes");
    Write_File(ico, Icon_File());
    std::string output;
    EXPECT_EQ(Run_Process(L"\"" + Compiler() + L"\" \"" + pb + L"\" /EXE \"" + c.exe + L"\" /ICON \"" + ico + L"\"",
                          folder_, &output),
              1u)
        << To_Ansi(c.exe);
    EXPECT_NE(output.find(c.message), std::string::npos) << To_Ansi(c.exe) << "\n" << output;
    EXPECT_EQ(Read_File(pb), source) << To_Ansi(c.exe);
    EXPECT_EQ(Read_File(media), "media bytes") << To_Ansi(c.exe);
    EXPECT_EQ(Read_File(ico), Icon_File()) << To_Ansi(c.exe);
  }
}

// Embedded files beyond what a program can map are refused when it is
// compiled, with the size, instead of making a program that can't start.
TEST_F(Compiler_Test, ProgramsTooLargeToLoadAreRefused) {
  const auto sparse = [](const std::wstring& path, std::int64_t size) {
    const tivolda::Unique_Handle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    LARGE_INTEGER at;
    at.QuadPart = size;
    ASSERT_TRUE(SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file.get()));
  };
  sparse(folder_ + L"huge1.bin", std::int64_t{300} << 20);
  sparse(folder_ + L"huge2.bin", std::int64_t{300} << 20);
  const std::string log = Compile_Through_Batch(
      L"huge", "DataSection\r\n  A:\r\n  IncludeBinary \"huge1.bin\"\r\n  IncludeBinary \"huge2.bin\"\r\nEndDataSection\r\n",
      "");
  EXPECT_NE(log.find("more than the 536870912 bytes a program can load"), std::string::npos) << log;
  EXPECT_FALSE(Exists(folder_ + L"huge.exe"));
  DeleteFileW((folder_ + L"huge1.bin").c_str());
  DeleteFileW((folder_ + L"huge2.bin").c_str());
}

TEST_F(Compiler_Test, BadResourceScriptIsRefusedWithItsLine) {
  const std::wstring pb = folder_ + L"r.pb", rc = folder_ + L"r.rc", exe = folder_ + L"r.exe";
  Write_File(pb, "x = 1\r\n");
  Write_File(rc, "#define VFT_APP  1\r\n1 VERSIONINFO\r\nFILEVERSION 1,2\r\n{\r\n}");
  std::string output;
  EXPECT_EQ(Run_Process(L"\"" + Compiler() + L"\" \"" + pb + L"\" /EXE \"" + exe + L"\" /RESOURCE \"" + rc + L"\"", folder_, &output), 1u);
  EXPECT_NE(output.find("Line 3: Resource script:"), std::string::npos) << output;
  EXPECT_FALSE(Exists(exe));
}

}  // namespace
}  // namespace pbc
