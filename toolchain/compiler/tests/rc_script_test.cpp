#include "diagnostic.hpp"
#include "version_resource.hpp"
#include "rc_script.hpp"

#include <gtest/gtest.h>

namespace pbc {
namespace {

// The script as the generator writes it for a title and a company text.
std::string Generated_Script(const std::string& title, const std::string& company, const std::string& version) {
  const std::string lines[] = {
      "#define VOS_UNKNOWN  0x00000000",
      "#define VFT_APP  1",
      "",
      "1 VERSIONINFO",
      "FILEVERSION " + version,
      "PRODUCTVERSION " + version,
      "FILEOS VOS_UNKNOWN",
      "FILETYPE VFT_APP",
      "{",
      "  BLOCK \"StringFileInfo\"",
      "    {",
      "    BLOCK \"000004b0\"",
      "    {",
      "      VALUE \"CompanyName\", \"" + company + "\\0\"",
      "      VALUE \"ProductName\", \"" + title + "\\0\"",
      "      VALUE \"ProductVersion\", \"" + version + "\\0\"",
      "      VALUE \"FileVersion\", \"" + version + "\\0\"",
      "      VALUE \"FileDescription\", \"" + title + "\\0\"",
      "      VALUE \"InternalName\", \"" + title + "\\0\"",
      "      VALUE \"OriginalFilename\", \"" + title + ".exe\\0\"",
      "    }",
      "  }  BLOCK \"VarFileInfo\"",
      "  {",
      "    VALUE \"Translation\", 0x0000, 0x4b0",
      "  }",
      "}",
  };
  std::string script;
  for (const std::string& l : lines) script += (script.empty() ? "" : "\r\n") + l;
  return script;
}

TEST(VersionScript, TheGeneratorsScript) {
  // 斯诺克台球 in code page 936
  const std::string title = "\xCB\xB9\xC5\xB5\xBF\xCB\xCC\xA8\xC7\xF2";
  const Version_Info v = Parse_Version_Script(Generated_Script(title, "Tivolda(http://www.x.com)", "2,0,0,0"));
  EXPECT_EQ(v.id, 1);
  EXPECT_EQ(v.file_version_ms, 0x00020000u);
  EXPECT_EQ(v.file_version_ls, 0u);
  EXPECT_EQ(v.product_version_ms, 0x00020000u);
  EXPECT_EQ(v.os, 0u);
  EXPECT_EQ(v.type, 1u);
  ASSERT_EQ(v.string_tables.size(), 1u);
  EXPECT_EQ(v.string_tables[0].key, "000004b0");
  const auto& values = v.string_tables[0].values;
  ASSERT_EQ(values.size(), 7u);
  EXPECT_EQ(values[0], std::make_pair(std::string("CompanyName"), std::string("Tivolda(http://www.x.com)")));
  EXPECT_EQ(values[1].second, title);
  EXPECT_EQ(values[2].second, "2,0,0,0");
  EXPECT_EQ(values[6].second, title + ".exe");
  EXPECT_EQ(v.translations, (std::vector<std::uint16_t>{0x0000, 0x04b0}));
}

TEST(VersionScript, EscapedQuotesBackslashesAndDoubleByteText) {
  struct Case { const char* written; const char* meant; };
  const Case cases[] = {
      {"say \"\"hi\"\"", "say \"hi\""},
      {"a\\\\b", "a\\b"},
      {"tab\\tend", "tab\tend"},
      {"\x95\\x", "\x95\\x"},  // the second byte of a double-byte character is no escape
      {"\x95\\" "\\134\\042", "\x95\\\\\""},  // octal escapes after it, as the generator writes them
      {"a\\001b\\x41", "a\001bA"},
      {"lone \\201", "lone \x81"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const Version_Info v = Parse_Version_Script(Generated_Script(c.written, "c", "1,2,3,4"));
    EXPECT_EQ(v.string_tables[0].values[1].second, c.meant) << c.written;
    EXPECT_EQ(v.file_version_ms, 0x00010002u);
    EXPECT_EQ(v.file_version_ls, 0x00030004u);
  }
}

TEST(VersionScript, RefusesWithTheLine) {
  struct Case { std::string script; int line; const char* message; };
  const std::string good = Generated_Script("t", "c", "2,0,0,0");
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const Case cases[] = {
      {replace("FILEVERSION 2,0,0,0", "FILEVERSION 2,0,0"), 5, "','"},
      {replace("FILEVERSION 2,0,0,0", "FILEVERSION 2,0,0,70000"), 5, "at most 65535"},
      {replace("FILEVERSION 2,0,0,0", "FILEVERSION a,b,c,d"), 5, "Unknown name 'a'"},
      {replace("FILEOS VOS_UNKNOWN", "FILEOS VOS_NOTDEFINED"), 7, "Unknown name"},
      {replace("\"t\\0\"", "\"t\\q\""), 15, "Unknown escape"},
      {replace("\"t\\0\"", "\"t"), 15, "not terminated"},
      {good + "\r\n1 ICON \"a.ico\"", 27, "only VERSIONINFO"},
      {"1 ICON \"a.ico\"", 1, "only VERSIONINFO"},
      {"#define X 1", 1, "no VERSIONINFO"},
      {good.substr(0, good.size() - 1), 26, "'}' is missing"},
      {replace("\"VarFileInfo\"", "\"Other\""), 22, "Unknown block"},
      {replace("\"000004b0\"", "\"04b0\""), 12, "eight-digit"},
      {replace("\"t\\0\"", "\"t\\0x\""), 15, "only at its end"},
  };
  for (const Case& c : cases) {
    try {
      Parse_Version_Script(c.script);
      ADD_FAILURE() << "accepted:\n" << c.script;
    } catch (const Compile_Error& e) {
      EXPECT_EQ(e.line(), c.line) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

std::u16string Ascii_To_Utf16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::uint16_t Word_At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(VersionResource, LayoutOfTheBinaryTree) {
  const Version_Info v = Parse_Version_Script(Generated_Script("Snooker", "Co", "2,0,0,0"));
  const std::vector<std::uint8_t> r = Build_Version_Resource(v, Ascii_To_Utf16);
  ASSERT_GT(r.size(), 92u);
  EXPECT_EQ(Word_At(r, 0), r.size());  // root length covers everything
  EXPECT_EQ(Word_At(r, 2), 52);        // VS_FIXEDFILEINFO
  EXPECT_EQ(Word_At(r, 6), u'V');
  // "VS_VERSION_INFO" + zero = 32 bytes after the 6-byte head: fixed info at 40.
  EXPECT_EQ(Word_At(r, 40) | Word_At(r, 42) << 16, 0xFEEF04BD);
  EXPECT_EQ(Word_At(r, 48) | Word_At(r, 50) << 16, 0x00020000);
  EXPECT_EQ(r.size() % 4, 0u);
  // The first child is StringFileInfo right after the fixed info.
  EXPECT_EQ(Word_At(r, 92 + 6), u'S');
}

}  // namespace
}  // namespace pbc
