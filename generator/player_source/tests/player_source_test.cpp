#include "text_checks.hpp"
#include "player_source.hpp"
#include "player_text.hpp"
#include "scratch_folder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

namespace tivolda {
namespace {

using testing::Read_Bytes;
using testing::Put_Bytes;
using testing::Scratch_Folder;

// 斯诺克台球, 游戏: as the page gives them (code page 936) and as the player
// source holds them (UTF-8).
#define SNOOKER "\xCB\xB9\xC5\xB5\xBF\xCB\xCC\xA8\xC7\xF2"
#define GAMES "\xD3\xCE\xCF\xB7"
#define SNOOKER_UTF8 "斯诺克台球"
#define GAMES_UTF8 "游戏"

Player_Settings example_settings(bool skin) {
  Player_Settings s;
  s.logo_link = "http://www.tivolda.com/";
  s.website_name = "Tivolda";
  s.new_game_url = "http://www.tivolda.com/NewGame.asp";
  s.hot_game_url = "http://www.tivolda.com/HotGame.asp";
  s.game_list_url = "http://www.tivolda.com/GameList.asp";
  s.discuss_url = "http://www.tivolda.com/discuss.asp";
  s.ad_url = "http://www.tivolda.com/AD/AD.asp";
  s.request_parameter_name = "FlashID";
  s.wait_time = "5000";
  s.ad_flash_file = "d:\\Pelidrome\\Res\\Loading.swf";
  s.click_sound_file = "d:\\Pelidrome\\Res\\Click.wav";
  s.logo_file = "d:\\Pelidrome\\Res\\Logo.jpg";
  s.use_skin = skin;
  s.skin_library = "d:\\Pelidrome\\Res\\SkinMagic.dll";
  s.skin_path = "d:\\Pelidrome\\Skins\\";
  s.skin_file = "MacOS.smf";
  return s;
}

Player_Game example_game() { return {"C:\\games\\a.b.swf", SNOOKER, "C:\\games\\a.b.htm"}; }

const char kConstantsPlain[] =
    "\r\n"
    "Home_Page$ = \"http://www.tivolda.com/\"\r\n\r\n"
    "New_Game_URL$ = \"http://www.tivolda.com/NewGame.asp\"\r\n\r\n"
    "Hot_Game_URL$ = \"http://www.tivolda.com/HotGame.asp\"\r\n\r\n"
    "Game_List_URL$ = \"http://www.tivolda.com/GameList.asp\"\r\n\r\n"
    "Discuss_URL$ = \"http://www.tivolda.com/discuss.asp\"\r\n\r\n"
    "AD_URL$ = \"http://www.tivolda.com/AD/AD.asp\"\r\n\r\n"
    "RequestName$ = \"FlashID\"\r\n\r\n"
    "Program_Title$ = \"Tivolda - " SNOOKER_UTF8 "\"\r\n\r\n"
    "Wait_Time = 5000\r\n\r\n"
    "Flash_AD$ = \"Loading.swf\"\r\n\r\n"
    "Flash_ID$ = \"a.b\"\r\n\r\n";

const char kSkinConstant[] = "Skin_File$ = \"MacOS.smf\"\r\n\r\n";

const char kDataPlain[] =
    "DataSection\r\n"
    "\r\n"
    "   Click_Sound:\r\n"
    "      IncludeBinary \"d:\\Pelidrome\\Res\\Click.wav\"\r\n"
    "\r\n"
    "   ImageLogo:\r\n"
    "      IncludeBinary \"d:\\Pelidrome\\Res\\Logo.jpg\"\r\n"
    "\r\n"
    "   Flash_Game_Resource:\r\n"
    "      IncludeBinary \"C:\\games\\a.b.swf\"\r\n"
    "   Flash_Game_Resource_End: \r\n"
    "\r\n"
    "   Flash_AD_Resource:\r\n"
    "      IncludeBinary \"d:\\Pelidrome\\Res\\Loading.swf\"\r\n"
    "   Flash_AD_Resource_End:\r\n"
    "\r\n"
    "   Game_HowTo:\r\n"
    "      IncludeBinary \"C:\\games\\a.b.htm\"\r\n"
    "   Game_HowTo_End:\r\n"
    "\r\n";

const char kSkinData[] =
    "   Skin_Library:\r\n"
    "      IncludeBinary \"d:\\Pelidrome\\Res\\SkinMagic.dll\"\r\n"
    "   Skin_Library_End:\r\n"
    "\r\n"
    "   Skin_File:\r\n"
    "      IncludeBinary \"d:\\Pelidrome\\Skins\\MacOS.smf\"\r\n"
    "   Skin_File_End:\r\n"
    "\r\n";

std::string constants_of(const Player_Settings& s, const Player_Game& g) {
  const Generated_Text text = Settings_Constants_Text(s, g);
  EXPECT_FALSE(text.refusal.has_value());
  return text.text;
}

std::string data_of(const Player_Settings& s, const Player_Game& g) {
  const Generated_Text text = Data_Section_Text(s, g);
  EXPECT_FALSE(text.refusal.has_value());
  return text.text;
}

// The value of a PureBasic string expression made of "..." literals and
// Chr(n) joined by " + "; fails the test on anything else, in particular a
// line break outside a Chr() or a literal that ends early.
std::string evaluate(const std::string& expression) {
  std::string value;
  std::size_t i = 0;
  bool first = true;
  while (i < expression.size()) {
    if (!first) {
      if (expression.compare(i, 3, " + ") != 0) {
        ADD_FAILURE() << "no join at " << i << " in " << expression;
        return {};
      }
      i += 3;
    }
    first = false;
    if (expression[i] == '"') {
      std::size_t end = i + 1;
      while (end < expression.size() && expression[end] != '"') ++end;
      if (end >= expression.size()) {
        ADD_FAILURE() << "unterminated literal in " << expression;
        return {};
      }
      value += expression.substr(i + 1, end - i - 1);
      i = end + 1;
    } else if (expression.compare(i, 4, "Chr(") == 0) {
      const std::size_t end = expression.find(')', i);
      value += static_cast<char>(std::stoi(expression.substr(i + 4, end - i - 4)));
      i = end + 1;
    } else {
      ADD_FAILURE() << "unexpected text at " << i << " in " << expression;
      return {};
    }
  }
  for (const char c : expression)
    if (static_cast<unsigned char>(c) < 32) ADD_FAILURE() << "control character in " << expression;
  return value;
}

TEST(QuotedConstant, JoinsQuotesAndControlCharactersWithChr) {
  struct Case { std::string value; std::string written; };
  const Case cases[] = {
      {"", "\"\""},
      {"http://www.tivolda.com/", "\"http://www.tivolda.com/\""},
      {"Tivolda - " SNOOKER_UTF8, "\"Tivolda - " SNOOKER_UTF8 "\""},
      {"say \"hi\"", "\"say \" + Chr(34) + \"hi\" + Chr(34) + \"\""},
      {"\"", "\"\" + Chr(34) + \"\""},
      {"a\r\nb", "\"a\" + Chr(13) + \"\" + Chr(10) + \"b\""},
      {"tab\there", "\"tab\" + Chr(9) + \"here\""},
      {"; not a comment", "\"; not a comment\""},
      {"誠\"", "\"誠\" + Chr(34) + \"\""},  // its code page 936 form ends in a backslash
  };
  for (const auto& c : cases) EXPECT_EQ(Quoted_Constant(c.value), c.written) << c.value;
}

TEST(QuotedConstant, NoValueEndsItsStringOrAddsALine) {
  std::vector<std::string> values;
  for (int b = 1; b < 256; ++b) values.emplace_back(1, static_cast<char>(b));
  values.push_back("\"\r\nMessageRequester(\"x\", \"y\")\r\n\"");
  values.push_back("x\" : End : \"");
  values.push_back("\n\n\"\"\r");
  values.push_back(SNOOKER_UTF8 "\"" GAMES_UTF8 "\n");
  // Every string of up to three bytes from a set of troublemakers.
  const char pieces[] = {'\x81', '\xFE', '"', '\\', '\r', '\n', 'a', '\x40', '\x7F', '\x5C', '\0'};
  for (const char a : pieces) {
    for (const char b : pieces) {
      values.push_back({a, b});
      for (const char c : pieces) values.push_back({a, b, c});
    }
  }
  for (const auto& value : values) {
    const std::string written = Quoted_Constant(value);
    EXPECT_EQ(evaluate(written), value);
  }
}

TEST(SettingsConstants, ExampleGameInBothVariants) {
  EXPECT_EQ(constants_of(example_settings(false), example_game()), kConstantsPlain);
  EXPECT_EQ(constants_of(example_settings(true), example_game()), std::string(kConstantsPlain) + kSkinConstant);
}

TEST(SettingsConstants, TitlesAndValuesThatNeedJoins) {
  struct Case { std::string title; std::string title_line; };
  const Case cases[] = {
      {"Say \"Hi\"", "Program_Title$ = \"Tivolda - Say \" + Chr(34) + \"Hi\" + Chr(34) + \"\"\r\n\r\n"},
      {"one\r\ntwo", "Program_Title$ = \"Tivolda - one\" + Chr(13) + \"\" + Chr(10) + \"two\"\r\n\r\n"},
      {"", "Program_Title$ = \"Tivolda - \"\r\n\r\n"},
  };
  for (const auto& c : cases) {
    Player_Game game = example_game();
    game.title = c.title;
    const std::string text = constants_of(example_settings(false), game);
    EXPECT_NE(text.find("\r\n\r\n" + c.title_line + "Wait_Time = 5000\r\n"), std::string::npos) << text;
  }
}

TEST(SettingsConstants, WaitTimeIsWrittenAsTypedOnlyWhenAWholeNumberNotBelowZero) {
  struct Case { std::string typed; bool accepted; };
  const Case cases[] = {
      {"5000", true}, {"0", true}, {"007", true}, {"-250", false}, {"-0", false}, {"-5000", false},
      {"", false}, {"-", false}, {"5000 ", false}, {" 5000", false}, {"+5", false},
      {"5e3", false}, {"50.0", false}, {"5000\r\nEnd", false}, {"5000 : End", false},
      // What the player's 32-bit integer holds, and no more.
      {"2147483647", true}, {"0002147483647", true}, {"2147483648", false}, {"4294967296", false},
      {"99999999999999999999", false}, {"00000000000000000000005000", true},
  };
  for (const auto& c : cases) {
    Player_Settings settings = example_settings(true);
    settings.wait_time = c.typed;
    const Generated_Text text = Settings_Constants_Text(settings, example_game());
    if (c.accepted) {
      EXPECT_FALSE(text.refusal.has_value()) << c.typed;
      EXPECT_NE(text.text.find("\r\nWait_Time = " + c.typed + "\r\n\r\n"), std::string::npos);
    } else {
      ASSERT_TRUE(text.refusal.has_value()) << c.typed;
      EXPECT_EQ(text.refusal->field, "Wait_Time");
      // "广告过度时间 (Wait_Time)", as the settings page names it.
      EXPECT_EQ(text.refusal->message.rfind("\xB9\xE3\xB8\xE6\xB9\xFD\xB6\xC8\xCA\xB1\xBC\xE4 (Wait_Time) ", 0), 0u)
          << text.refusal->message;
      EXPECT_TRUE(text.text.empty());
    }
  }
}

TEST(SettingsConstants, IdentifierAndAdvertisementNameComeFromTheirPaths) {
  Player_Settings settings = example_settings(false);
  settings.ad_flash_file = "D:\\" GAMES "\\ads.v2\\" GAMES ".swf";
  Player_Game game = example_game();
  game.game_file = "D:\\" GAMES "\\20081029212.swf";
  const std::string text = constants_of(settings, game);
  EXPECT_NE(text.find("Flash_AD$ = \"" GAMES_UTF8 ".swf\"\r\n\r\nFlash_ID$ = \"20081029212\"\r\n\r\n"),
            std::string::npos);
}

TEST(DataSection, ExampleGameInBothVariants) {
  EXPECT_EQ(data_of(example_settings(false), example_game()), kDataPlain);
  EXPECT_EQ(data_of(example_settings(true), example_game()), std::string(kDataPlain) + kSkinData);
}

TEST(DataSection, ChinesePathsAreWrittenInUtf8) {
  Player_Settings settings = example_settings(true);
  settings.skin_path = "D:\\" GAMES "\\";
  settings.skin_file = SNOOKER ".smf";
  Player_Game game = example_game();
  game.game_file = "D:\\" GAMES "\\" SNOOKER ".swf";
  const std::string text = data_of(settings, game);
  EXPECT_NE(text.find("   Flash_Game_Resource:\r\n      IncludeBinary \"D:\\" GAMES_UTF8 "\\" SNOOKER_UTF8
                      ".swf\"\r\n   Flash_Game_Resource_End: \r\n"),
            std::string::npos);
  EXPECT_NE(text.find("      IncludeBinary \"D:\\" GAMES_UTF8 "\\" SNOOKER_UTF8 ".smf\"\r\n   Skin_File_End:\r\n"),
            std::string::npos);
}

// Each embedded file, by the field its refusal names.
struct Path_Field {
  const char* field;
  std::function<void(Player_Settings&, Player_Game&, const std::string&)> set;
  bool skin_only;
};

const Path_Field kPathFields[] = {
    {"Click_Sound_File", [](Player_Settings& s, Player_Game&, const std::string& v) { s.click_sound_file = v; }, false},
    {"Logo_File", [](Player_Settings& s, Player_Game&, const std::string& v) { s.logo_file = v; }, false},
    {"Flash_File", [](Player_Settings&, Player_Game& g, const std::string& v) { g.game_file = v; }, false},
    {"AD_Flash_File", [](Player_Settings& s, Player_Game&, const std::string& v) { s.ad_flash_file = v; }, false},
    {"Game_HowTo", [](Player_Settings&, Player_Game& g, const std::string& v) { g.intro_file = v; }, false},
    {"Skin_Library", [](Player_Settings& s, Player_Game&, const std::string& v) { s.skin_library = v; }, true},
    {"Skin_Path", [](Player_Settings& s, Player_Game&, const std::string& v) { s.skin_path = v; }, true},
    {"Skin_Path", [](Player_Settings& s, Player_Game&, const std::string& v) { s.skin_file = v; }, true},
};

TEST(DataSection, APathThatCouldEndItsStringIsRefusedByItsField) {
  const std::string bad_paths[] = {"C:\\a\"b.swf", "C:\\a\r\n   End\r\n.swf", "C:\\a\tb", std::string("C:\\a\0b", 6),
                                   "C:\\a\x81 b"};
  for (const auto& field : kPathFields) {
    for (const auto& bad : bad_paths) {
      for (const bool skin : {true, false}) {
        Player_Settings settings = example_settings(skin);
        Player_Game game = example_game();
        field.set(settings, game, bad);
        const Generated_Text text = Data_Section_Text(settings, game);
        if (field.skin_only && !skin) {
          EXPECT_FALSE(text.refusal.has_value()) << field.field << " is not written without skin";
          continue;
        }
        ASSERT_TRUE(text.refusal.has_value()) << field.field;
        EXPECT_EQ(text.refusal->field, field.field);
        EXPECT_NE(text.refusal->message.find(std::string("(") + field.field + ")"), std::string::npos);
        EXPECT_TRUE(text.text.empty());
      }
    }
  }
}

// Each settings constant's value, by the field its refusal names.
struct Value_Field {
  const char* field;
  std::function<void(Player_Settings&, Player_Game&, const std::string&)> set;
  bool skin_only;
};

const Value_Field kValueFields[] = {
    {"WebSite", [](Player_Settings& s, Player_Game&, const std::string& v) { s.logo_link = v; }, false},
    {"New_Game_URL", [](Player_Settings& s, Player_Game&, const std::string& v) { s.new_game_url = v; }, false},
    {"Hot_Game_URL", [](Player_Settings& s, Player_Game&, const std::string& v) { s.hot_game_url = v; }, false},
    {"Game_List_URL", [](Player_Settings& s, Player_Game&, const std::string& v) { s.game_list_url = v; }, false},
    {"Discuss_URL", [](Player_Settings& s, Player_Game&, const std::string& v) { s.discuss_url = v; }, false},
    {"AD_URL", [](Player_Settings& s, Player_Game&, const std::string& v) { s.ad_url = v; }, false},
    {"Request_Parameter_Name",
     [](Player_Settings& s, Player_Game&, const std::string& v) { s.request_parameter_name = v; }, false},
    {"Program_Title", [](Player_Settings& s, Player_Game&, const std::string& v) { s.website_name = v; }, false},
    {"Program_Title", [](Player_Settings&, Player_Game& g, const std::string& v) { g.title = v; }, false},
    {"AD_Flash_File", [](Player_Settings& s, Player_Game&, const std::string& v) { s.ad_flash_file = "C:\\" + v; },
     false},
    {"Flash_File", [](Player_Settings&, Player_Game& g, const std::string& v) { g.game_file = "C:\\" + v; }, false},
    {"Current_Skin", [](Player_Settings& s, Player_Game&, const std::string& v) { s.skin_file = v; }, true},
};

TEST(SettingsConstants, AValueThatIsNotValidAnsiTextIsRefusedByItsField) {
  // A lead byte without its trail byte, at the end and before a blank.
  for (const std::string bad : {"x\x81", "\xB9 b"}) {
    for (const auto& field : kValueFields) {
      for (const bool skin : {true, false}) {
        Player_Settings settings = example_settings(skin);
        Player_Game game = example_game();
        field.set(settings, game, bad);
        const Generated_Text text = Settings_Constants_Text(settings, game);
        if (field.skin_only && !skin) {
          EXPECT_FALSE(text.refusal.has_value()) << field.field << " is not written without skin";
          continue;
        }
        ASSERT_TRUE(text.refusal.has_value()) << field.field;
        EXPECT_EQ(text.refusal->field, field.field);
        // "... (field) 含有无法写入的字符，此游戏未生成。"
        EXPECT_NE(text.refusal->message.find(std::string("(") + field.field + ") \xBA\xAC\xD3\xD0\xCE\xDE\xB7\xA8"),
                  std::string::npos)
            << text.refusal->message;
        EXPECT_TRUE(text.text.empty());
      }
    }
  }
}

TEST(DataSection, APathThatIsNotValidAnsiTextIsRefusedAsNotWritable) {
  for (const auto& field : kPathFields) {
    Player_Settings settings = example_settings(true);
    Player_Game game = example_game();
    field.set(settings, game, "C:\\" GAMES "\x81 x");  // a lead byte before a blank
    const Generated_Text text = Data_Section_Text(settings, game);
    ASSERT_TRUE(text.refusal.has_value()) << field.field;
    EXPECT_EQ(text.refusal->field, field.field);
    EXPECT_NE(text.refusal->message.find(") \xBA\xAC\xD3\xD0\xCE\xDE\xB7\xA8"), std::string::npos)
        << text.refusal->message;
  }
}

using testing::crlf_only;
using testing::is_utf8;

TEST(PlayerSource, FramingOfTheWholeSource) {
  for (const bool skin : {true, false}) {
    const Player_Settings settings = example_settings(skin);
    const Generated_Text source = Player_Source_Text(settings, example_game());
    ASSERT_FALSE(source.refusal.has_value());
    const auto fixed = Player_Text_For(skin ? Player_Variant::Skin : Player_Variant::Plain);
    const std::string constants = constants_of(settings, example_game());
    const std::string data = data_of(settings, example_game());
    EXPECT_EQ(source.text, "\xEF\xBB\xBF" + std::string(fixed.prologue) + constants + data + std::string(fixed.body));

    EXPECT_EQ(source.text.rfind("\xEF\xBB\xBF\r\nEnableExplicit\r\n", 0), 0u) << "byte-order mark, then the prologue";
    EXPECT_TRUE(crlf_only(source.text));
    EXPECT_TRUE(is_utf8(source.text));
    EXPECT_EQ(source.text.substr(source.text.size() - 7), "\r\nEnd\r\n");
    // Where the data section meets the body.
    const std::string seam = skin ? "   Skin_File_End:\r\n\r\n   IID_ShockwaveFlash:\r\n"
                                  : "   Game_HowTo_End:\r\n\r\n\r\n   IID_ShockwaveFlash:\r\n";
    EXPECT_NE(source.text.find(seam), std::string::npos) << skin;
    EXPECT_EQ(source.text.find("Skin_File$ = ") != std::string::npos, skin);
  }
}

TEST(PlayerSource, WritesThePiecesIntoTheFileAndReplacesAnOldOne) {
  Scratch_Folder folder;
  const std::string path = folder.File(GAMES ".pb");
  Put_Bytes(path, "an older, longer player source that must not survive in part");
  for (const bool skin : {true, false}) {
    const Player_Settings settings = example_settings(skin);
    const Write_Outcome outcome = Write_Player_Source(path, example_game(), settings);
    EXPECT_TRUE(outcome.written);
    EXPECT_FALSE(outcome.refusal.has_value());
    EXPECT_EQ(Read_Bytes(path), Player_Source_Text(settings, example_game()).text);
  }
}

TEST(PlayerSource, ARefusalWritesNothing) {
  Scratch_Folder folder;
  const std::string kept = folder.File("kept.pb");
  Put_Bytes(kept, "earlier");
  const std::string absent = folder.File("absent.pb");

  Player_Settings settings = example_settings(true);
  settings.wait_time = "5000;";
  for (const auto& path : {kept, absent}) {
    const Write_Outcome outcome = Write_Player_Source(path, example_game(), settings);
    EXPECT_FALSE(outcome.written);
    ASSERT_TRUE(outcome.refusal.has_value());
    EXPECT_EQ(outcome.refusal->field, "Wait_Time");
  }
  EXPECT_EQ(Read_Bytes(kept), "earlier");
  EXPECT_FALSE(std::ifstream(absent).good());

  Player_Game game = example_game();
  game.intro_file = "C:\\Temp\\x\".htm";
  const Write_Outcome outcome = Write_Player_Source(kept, game, example_settings(false));
  ASSERT_TRUE(outcome.refusal.has_value());
  EXPECT_EQ(outcome.refusal->field, "Game_HowTo");
  EXPECT_EQ(Read_Bytes(kept), "earlier");
}

TEST(PlayerSource, AFolderThatCannotBeWrittenIsReportedAsNotWritten) {
  Scratch_Folder folder;
  const Write_Outcome outcome =
      Write_Player_Source(folder.File_In_Missing_Folder(), example_game(), example_settings(false));
  EXPECT_FALSE(outcome.written);
  EXPECT_FALSE(outcome.refusal.has_value());
}

}  // namespace
}  // namespace tivolda
