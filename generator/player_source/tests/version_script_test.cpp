#include "version_script.hpp"
#include "scratch_folder.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace tivolda {
namespace {

using testing::Read_Bytes;
using testing::Scratch_Folder;

// Code page 936: 斯诺克台球; 乗 is 81 5C, its trail byte a backslash.
#define SNOOKER "\xCB\xB9\xC5\xB5\xBF\xCB\xCC\xA8\xC7\xF2"
#define TRAIL_BACKSLASH "\x81\x5C"

std::string script_for(const std::string& company) {
  return std::string(
             "#define VOS_UNKNOWN  0x00000000\r\n"
             "#define VFT_APP  1\r\n"
             "\r\n"
             "1 VERSIONINFO\r\n"
             "FILEVERSION 2,0,0,0\r\n"
             "PRODUCTVERSION 2,0,0,0\r\n"
             "FILEOS VOS_UNKNOWN\r\n"
             "FILETYPE VFT_APP\r\n"
             "{\r\n"
             "  BLOCK \"StringFileInfo\"\r\n"
             "    {\r\n"
             "    BLOCK \"000004b0\"\r\n"
             "    {\r\n"
             "      VALUE \"CompanyName\", \"") +
         company +
         "\\0\"\r\n"
         "      VALUE \"ProductName\", \"" SNOOKER "\\0\"\r\n"
         "      VALUE \"ProductVersion\", \"2,0,0,0\\0\"\r\n"
         "      VALUE \"FileVersion\", \"2,0,0,0\\0\"\r\n"
         "      VALUE \"FileDescription\", \"" SNOOKER "\\0\"\r\n"
         "      VALUE \"InternalName\", \"" SNOOKER "\\0\"\r\n"
         "      VALUE \"OriginalFilename\", \"" SNOOKER ".exe\\0\"\r\n"
         "    }\r\n"
         "  }  BLOCK \"VarFileInfo\"\r\n"
         "  {\r\n"
         "    VALUE \"Translation\", 0x0000, 0x4b0\r\n"
         "  }\r\n"
         "}";
}

TEST(VersionScript, SingleAndBatchCompanyTexts) {
  const std::string companies[] = {"Tivolda(http://www.tivolda.com/)", "http://www.tivolda.com/"};
  for (const auto& company : companies) {
    const Generated_Text script = Version_Script_Text(SNOOKER, "2,0,0,0", company);
    ASSERT_FALSE(script.refusal.has_value());
    EXPECT_EQ(script.text, script_for(company));
    // 26 lines: 25 line breaks, none after the closing brace.
    std::size_t breaks = 0;
    for (std::size_t at = script.text.find("\r\n"); at != std::string::npos; at = script.text.find("\r\n", at + 2))
      ++breaks;
    EXPECT_EQ(breaks, 25u);
    EXPECT_EQ(script.text.back(), '}');
  }
}

TEST(VersionScript, StringValuesAreEscaped) {
  struct Case { std::string value; std::string written; };
  const Case cases[] = {
      {"say \"hi\"", "say \"\"hi\"\""},
      {"C:\\games\\", "C:\\\\games\\\\"},
      {"one\r\ntwo", "one\\015\\012two"},
      {"tab\t", "tab\\011"},
      {SNOOKER, SNOOKER},
      {"\x81\"", "\\201\"\""},
      {"x\x81", "x\\201"},
      {TRAIL_BACKSLASH "\"", TRAIL_BACKSLASH "\\042"},
      {TRAIL_BACKSLASH "\\", TRAIL_BACKSLASH "\\134"},
      {TRAIL_BACKSLASH "\\\"", TRAIL_BACKSLASH "\\134\"\""},
      {TRAIL_BACKSLASH "n", TRAIL_BACKSLASH "n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Resource_String(c.value), c.written) << c.value;

  const Generated_Text script = Version_Script_Text("a\"b\r\nEND", "2,0,0,0", "x\"\\y");
  ASSERT_FALSE(script.refusal.has_value());
  EXPECT_NE(script.text.find("      VALUE \"CompanyName\", \"x\"\"\\\\y\\0\"\r\n"), std::string::npos);
  EXPECT_NE(script.text.find("      VALUE \"OriginalFilename\", \"a\"\"b\\015\\012END.exe\\0\"\r\n"),
            std::string::npos);
  std::size_t breaks = 0;
  for (const char c : script.text) breaks += c == '\n';
  EXPECT_EQ(breaks, 25u) << "no value adds a line";
}

// Where a resource compiler's reader ends the string that starts at 0 (the
// opening quote already read): at the first double quote that is not
// doubled. A pairing reader takes a lead byte with the byte after it; a
// plain one reads "\" with the byte after it as an escape.
std::size_t string_end(const std::string& text, bool pairing) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (pairing && b >= 0x81 && b <= 0xFE) {
      i += 2;
    } else if (b == '\\') {
      i += 2;
    } else if (b == '"') {
      if (i + 1 < text.size() && text[i + 1] == '"') {
        i += 2;
      } else {
        return i;
      }
    } else {
      ++i;
    }
  }
  return text.size();
}

TEST(VersionScript, NoValueEndsItsStringEarlyForEitherKindOfReader) {
  const std::string pieces[] = {TRAIL_BACKSLASH, SNOOKER, "\x81", "\"", "\\", "\r\n", "a", "0"};
  std::vector<std::string> values;
  for (const auto& a : pieces) {
    for (const auto& b : pieces) {
      values.push_back(a + b);
      for (const auto& c : pieces) values.push_back(a + b + c);
    }
  }
  for (const auto& value : values) {
    // As the script writes it: the value, "\0" and the closing quote.
    const std::string line = Resource_String(value) + "\\0\", x";
    for (const bool pairing : {true, false})
      EXPECT_EQ(string_end(line, pairing), line.size() - 4) << ::testing::PrintToString(value) << pairing;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
  }
}

TEST(VersionScript, AVersionTextOutsideDigitsCommasBlanksAndDotsIsRefused) {
  struct Case { std::string version; bool accepted; };
  const Case cases[] = {
      {"2,0,0,0", true}, {"2.0.0.0", true}, {"2, 0, 0, 0", true}, {"", true},
      {"2,0,0,0\r\n", false}, {"2,0,0,0 // x", false}, {"2;0", false}, {"\"2\"", false}, {"v2", false},
  };
  for (const auto& c : cases) {
    const Generated_Text script = Version_Script_Text(SNOOKER, c.version, "x");
    EXPECT_EQ(!script.refusal.has_value(), c.accepted) << c.version;
    if (script.refusal) {
      EXPECT_EQ(script.refusal->field, "File_Version");
      EXPECT_TRUE(script.text.empty());
    }
  }
}

TEST(VersionScript, WriteReplacesTheFileAndReportsWhetherItWrote) {
  Scratch_Folder folder;
  const std::string path = folder.File("a.b.rc");
  testing::Put_Bytes(path, std::string(4000, 'x'));
  Write_Outcome outcome = Write_Version_Script(path, SNOOKER, "2,0,0,0", "http://www.tivolda.com/");
  EXPECT_TRUE(outcome.written);
  EXPECT_EQ(Read_Bytes(path), script_for("http://www.tivolda.com/"));

  outcome = Write_Version_Script(folder.File_In_Missing_Folder(), SNOOKER, "2,0,0,0", "x");
  EXPECT_FALSE(outcome.written);
  EXPECT_FALSE(outcome.refusal.has_value());

  const std::string refused = folder.File("refused.rc");
  outcome = Write_Version_Script(refused, SNOOKER, "2,0,0,0\r\nEND", "x");
  EXPECT_FALSE(outcome.written);
  ASSERT_TRUE(outcome.refusal.has_value());
  EXPECT_FALSE(std::ifstream(refused).good());
}

}  // namespace
}  // namespace tivolda
