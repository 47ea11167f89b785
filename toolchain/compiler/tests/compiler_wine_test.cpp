// PBCompiler.exe as the generator's build batch file runs it: through
// cmd.exe, in a folder whose name holds blanks, '&', '%' and Chinese, with
// the log redirected. The programs it writes are read back with the
// version API and run.
#include "ansi_text.hpp"
#ifdef PBC_HAVE_PLAYER_SOURCE
#include "example_player_settings.hpp"
#include "player_source.hpp"
#include "version_script.hpp"
#endif
#include "win_files.hpp"

#include <gtest/gtest.h>
#include <shellapi.h>
#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

namespace pbc {
namespace {

using tivolda::From_Ansi;
using tivolda::To_Ansi;

std::wstring Windows_Path(std::string unix_path) {
  for (char& c : unix_path)
    if (c == '/') c = '\\';
  return From_Ansi("Z:" + unix_path);
}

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

void Write(const std::wstring& path, const std::string& bytes) {
  ASSERT_TRUE(win::Write_Whole_File(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
      << To_Ansi(path);
}

std::string Read(const std::wstring& path) {
  const auto bytes = win::Read_Whole_File(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Quoted(const std::wstring& path) {
  std::string q = "\"";
  for (char c : To_Ansi(path)) q += c == '%' ? std::string("%%") : std::string(1, c);
  return q + "\"";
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

// A 16 by 16, 32-bit icon of one image.
std::string Icon_File() {
  std::string image;
  auto put = [&](std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) image += static_cast<char>(v >> (8 * i));
  };
  put(40, 4); put(16, 4); put(32, 4); put(1, 2); put(32, 2); put(0, 4); put(16 * 16 * 4 + 16 * 4, 4);
  put(0, 4); put(0, 4); put(0, 4); put(0, 4);
  for (int i = 0; i < 16 * 16; ++i) put(0xFF00A0FF, 4);
  image += std::string(16 * 4, '\0');
  std::string ico;
  auto add = [&](std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) ico += static_cast<char>(v >> (8 * i));
  };
  add(0, 2); add(1, 2); add(1, 2);
  add(16, 1); add(16, 1); add(0, 1); add(0, 1); add(1, 2); add(32, 2);
  add(static_cast<std::uint32_t>(image.size()), 4); add(22, 4);
  return ico + image;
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
    const std::wstring pb = folder_ + name + L".pb", exe = folder_ + name + L".exe", log = folder_ + name + L".log";
    const std::wstring rc = folder_ + name + L".rc", ico = folder_ + L"icon.ico", bat = folder_ + name + L".make.bat";
    Write(pb, source);
    DeleteFileW(exe.c_str());
    std::string command = Quoted(Compiler()) + " " + Quoted(pb) + " /EXE " + Quoted(exe);
    if (!script.empty()) {
      Write(rc, script);
      Write(ico, Icon_File());
      command += " /RESOURCE " + Quoted(rc) + " /ICON " + Quoted(ico);
    }
    Write(bat, "cd " + Quoted(folder_.substr(0, folder_.size() - 1)) + "\r\n" + command + " > " + Quoted(log) + "\r\n");
    Run_Process(L"\"" + bat + L"\"", folder_);
    return Read(log);
  }

  std::wstring folder_;
  const std::string title_ = "\xCB\xB9\xC5\xB5\xBF\xCB\xCC\xA8\xC7\xF2";  // 斯诺克台球
};

std::wstring Version_String(const std::wstring& exe, const wchar_t* name) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  if (size == 0) return L"<no version resource>";
  std::vector<std::uint8_t> block(size);
  if (!GetFileVersionInfoW(exe.c_str(), 0, size, block.data())) return L"<unreadable>";
  void* value = nullptr;
  UINT length = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\000004b0\\") + name;
  if (!VerQueryValueW(block.data(), key.c_str(), &value, &length)) return L"<missing>";
  return std::wstring(static_cast<const wchar_t*>(value));
}

TEST_F(Compiler_Test, ConsoleProgramWithVersionAndIconRuns) {
  Write(folder_ + L"data.bin", "12345");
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
  Write(folder_ + L"\u6e38\u620f \u00e9\u0101.bin", "UTF-8!");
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

TEST_F(Compiler_Test, BadResourceScriptIsRefusedWithItsLine) {
  const std::wstring pb = folder_ + L"r.pb", rc = folder_ + L"r.rc", exe = folder_ + L"r.exe";
  Write(pb, "x = 1\r\n");
  Write(rc, "#define VFT_APP  1\r\n1 VERSIONINFO\r\nFILEVERSION 1,2\r\n{\r\n}");
  std::string output;
  EXPECT_EQ(Run_Process(L"\"" + Compiler() + L"\" \"" + pb + L"\" /EXE \"" + exe + L"\" /RESOURCE \"" + rc + L"\"", folder_, &output), 1u);
  EXPECT_NE(output.find("Line 3: Resource script:"), std::string::npos) << output;
  EXPECT_FALSE(Exists(exe));
}

#ifdef PBC_HAVE_PLAYER_SOURCE
// The generator's own player source and version script, both variants.
TEST_F(Compiler_Test, BothVariantsOfThePlayerCompile) {
  const std::wstring media = folder_ + L"media\\";
  CreateDirectoryW(media.c_str(), nullptr);
  for (const wchar_t* f : {L"click.wav", L"logo.jpg", L"game.swf", L"Loading.swf", L"intro.htm", L"MagicSkin.dll", L"MacOS.smf"})
    Write(media + f, "bytes of " + To_Ansi(f));
  const std::string m = To_Ansi(media);
  for (bool skin : {false, true}) {
    tivolda::Player_Settings s = Example_Player_Settings(m, skin);
    s.ad_flash_file = m + "Loading.swf";
    s.click_sound_file = m + "click.wav";
    s.logo_file = m + "logo.jpg";
    const std::string title = title_ + " \"2\" \\";
    const tivolda::Player_Game game{m + "game.swf", title, m + "intro.htm"};
    const tivolda::Generated_Text source = tivolda::Player_Source_Text(s, game);
    const tivolda::Generated_Text script = tivolda::Version_Script_Text(title, "2,0,0,0", "Tivolda(http://www.x.com)");
    ASSERT_FALSE(source.refusal || script.refusal);
    const std::wstring name = skin ? L"player_skin" : L"player_plain";
    const std::string log = Compile_Through_Batch(name, source.text, script.text);
    EXPECT_NE(log.find("- Program created successfully."), std::string::npos) << log;
    const std::wstring exe = folder_ + name + L".exe";
    EXPECT_EQ(Version_String(exe, L"ProductName"), From_Ansi(title));
    EXPECT_EQ(Version_String(exe, L"CompanyName"), L"Tivolda(http://www.x.com)");
    EXPECT_EQ(Version_String(exe, L"FileVersion"), L"2,0,0,0");
    EXPECT_EQ(ExtractIconExW(exe.c_str(), -1, nullptr, nullptr, 0), 1u);
  }
}
#endif

}  // namespace
}  // namespace pbc
