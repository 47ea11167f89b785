// Our skin text: what a skin file must hold, what is refused, and how.
#include "skin_text.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace tivolda::skins {
namespace {

constexpr char kOcean[] =
    "; comment\r\n"
    "[Skin]\r\nFormat=1\r\nName=Ocean\r\n"
    "[MainFrame]\r\nCaption=#1E5AA8\r\nCaptionInactive=#4F78B0\r\nCaptionText=#FFFFFF\r\nFrame=#123A7A\r\n";

TEST(Skin_Text, ReadsTheHeaderAndEveryWindowStyle) {
  const Skin_Parse parse = Parse_Skin_Text(kOcean);
  ASSERT_TRUE(parse.sheet) << parse.error;
  EXPECT_EQ(parse.sheet->name, "Ocean");
  const Window_Style* style = parse.sheet->Find("mainframe");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->caption, (Rgb{0x1E, 0x5A, 0xA8}));
  EXPECT_EQ(style->caption_inactive, (Rgb{0x4F, 0x78, 0xB0}));
  EXPECT_EQ(style->caption_text, (Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(style->frame, (Rgb{0x12, 0x3A, 0x7A}));
  EXPECT_EQ(parse.sheet->Find("Dialog"), nullptr);
}

TEST(Skin_Text, LfLinesBlanksAndDecimalColoursAndUnknownKeysAreFine) {
  const Skin_Parse parse = Parse_Skin_Text(
      "\n  [ skin ]  \nformat = 1\n\n[Window]\ncaption = 10, 20 ,30\nCaptionText=#000000\nFrame=#0a0B0c\nGlow=#FFFFFF\n");
  ASSERT_TRUE(parse.sheet) << parse.error;
  const Window_Style* style = parse.sheet->Find("Window");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->caption, (Rgb{10, 20, 30}));
  EXPECT_EQ(style->frame, (Rgb{10, 11, 12}));
  // No inactive caption given: the caption faded towards grey.
  EXPECT_EQ(style->caption_inactive, (Rgb{85, 90, 95}));
}

struct Refused {
  const char* why;
  const char* text;
};

TEST(Skin_Text, RefusesWhatIsNotOneOfOurSkins) {
  const Refused cases[] = {
      {"empty", ""},
      {"no header", "[MainFrame]\nCaption=#000000\nCaptionText=#000000\nFrame=#000000\n"},
      {"other format", "[Skin]\nFormat=2\n[W]\nCaption=#000000\nCaptionText=#000000\nFrame=#000000\n"},
      {"no style", "[Skin]\nFormat=1\n"},
      {"colour missing", "[Skin]\nFormat=1\n[W]\nCaption=#000000\nFrame=#000000\n"},
      {"bad hex", "[Skin]\nFormat=1\n[W]\nCaption=#00000G\nCaptionText=#000000\nFrame=#000000\n"},
      {"short hex", "[Skin]\nFormat=1\n[W]\nCaption=#00000\nCaptionText=#000000\nFrame=#000000\n"},
      {"byte too large", "[Skin]\nFormat=1\n[W]\nCaption=256,0,0\nCaptionText=#000000\nFrame=#000000\n"},
      {"four parts", "[Skin]\nFormat=1\n[W]\nCaption=1,2,3,4\nCaptionText=#000000\nFrame=#000000\n"},
      {"no equals", "[Skin]\nFormat=1\n[W]\nCaption\n"},
      {"open heading", "[Skin\nFormat=1\n"},
      {"key before any section", "Caption=#000000\n[Skin]\nFormat=1\n"},
      {"section twice",
       "[Skin]\nFormat=1\n[W]\nCaption=#000000\n[w]\nCaption=#000000\nCaptionText=#000000\nFrame=#000000\n"},
      {"binary", "MZ\x90\x00\x03"},
  };
  for (const Refused& refused : cases) {
    const Skin_Parse parse = Parse_Skin_Text(refused.text);
    EXPECT_FALSE(parse.sheet) << refused.why;
    EXPECT_FALSE(parse.error.empty()) << refused.why;
  }
  EXPECT_FALSE(Parse_Skin_Text(std::string(kMaxSkinTextBytes + 1, ';')).sheet);
}

TEST(Skin_Text, ErrorsNameTheLine) {
  const Skin_Parse parse = Parse_Skin_Text("[Skin]\nFormat=1\n[W]\nCaption=red\n");
  EXPECT_EQ(parse.error, "line 4: bad colour red");
}

// The skins we ship parse, each with the style its reader asks for.
TEST(Skin_Text, TheShippedSkinsParse) {
  struct Shipped {
    const char* file;
    const char* section;
  };
  const Shipped shipped[] = {{"Ocean.smf", "MainFrame"},
                             {"Jade.smf", "MainFrame"},
                             {"Graphite.smf", "MainFrame"},
                             {"itunes.she", "Window"}};
  for (const Shipped& skin : shipped) {
    std::ifstream file(std::string(SKIN_SOURCE_FOLDER) + "/" + skin.file, std::ios::binary);
    ASSERT_TRUE(file) << skin.file;
    std::ostringstream text;
    text << file.rdbuf();
    const Skin_Parse parse = Parse_Skin_Text(text.str());
    ASSERT_TRUE(parse.sheet) << skin.file << ": " << parse.error;
    EXPECT_NE(parse.sheet->Find(skin.section), nullptr) << skin.file;
  }
}

}  // namespace
}  // namespace tivolda::skins
