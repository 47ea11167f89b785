#include "text_checks.hpp"
#include "player_text.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace tivolda {
namespace {

struct Variant_Case {
  Player_Variant variant;
  const char* name;
  bool skin;
};
const Variant_Case kVariants[] = {{Player_Variant::Skin, "skin", true}, {Player_Variant::Plain, "plain", false}};

using testing::crlf_only;
using testing::is_utf8;

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", start)) {
    lines.emplace_back(text.substr(start, at - start));
    start = at + 2;
  }
  return lines;
}

std::string trimmed(const std::string& line) {
  const auto first = line.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : line.substr(first);
}

bool name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// Whether `name` stands in the text as a whole name (so that "Wait_Time"
// does not match inside "Wait_Time$" or "Old_Wait_Time").
bool has_name(std::string_view text, std::string_view name) {
  for (auto at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
    const bool starts = at == 0 || !name_char(text[at - 1]);
    const bool ends = at + name.size() == text.size() || !name_char(text[at + name.size()]);
    if (starts && ends) return true;
  }
  return false;
}

// The text of every "Global" line.
std::string globals_of(std::string_view text) {
  std::string globals;
  for (const auto& line : lines_of(text))
    if (line.rfind("Global ", 0) == 0) globals += line + "\n";
  return globals;
}

// Where the first piece that does not follow the ones before it stands in
// the list, or -1 when all appear in this order.
int first_out_of_order(std::string_view text, const std::vector<std::string>& pieces) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto found = text.find(pieces[i], at);
    if (found == std::string_view::npos) return static_cast<int>(i);
    at = found + pieces[i].size();
  }
  return -1;
}

// The pieces of a variant: common ones, and those of the skin or the plain variant only.
struct Piece {
  std::string text;
  enum { Both, Skin, Plain } in;
};

std::vector<std::string> pieces_for(const std::vector<Piece>& pieces, bool skin) {
  std::vector<std::string> out;
  for (const auto& p : pieces)
    if (p.in == Piece::Both || (p.in == Piece::Skin) == skin) out.push_back(p.text);
  return out;
}

void expect_in_order(const std::vector<Piece>& pieces) {
  for (const auto& v : kVariants) {
    const auto body = Player_Text_For(v.variant).body;
    const auto wanted = pieces_for(pieces, v.skin);
    const int missing = first_out_of_order(body, wanted);
    EXPECT_EQ(missing, -1) << v.name << ": " << (missing < 0 ? "" : wanted[static_cast<std::size_t>(missing)]);
  }
}

TEST(MarkedText, EachVariantTakesTheLinesOfBothAndItsOwnWithoutTheMarkers) {
  const std::string marked =
      ";@ a note, written nowhere\r\n"
      "A\r\n"
      ";@skin\r\n"
      "S1\r\n"
      ";@plain\r\n"
      "P1\r\n"
      "P1b\r\n"
      ";@end\r\n"
      "B\r\n"
      ";@generated\r\n"
      ";@plain\r\n"
      "\r\n"
      ";@end\r\n"
      "C;@skin\r\n"
      ";@skin\r\n"
      "S2";
  const Player_Program_Text skin = Compose_Player_Text(marked, Player_Variant::Skin);
  EXPECT_EQ(skin.prologue, "A\r\nS1\r\nB\r\n");
  EXPECT_EQ(skin.body, "C;@skin\r\nS2");
  const Player_Program_Text plain = Compose_Player_Text(marked, Player_Variant::Plain);
  EXPECT_EQ(plain.prologue, "A\r\nP1\r\nP1b\r\nB\r\n");
  EXPECT_EQ(plain.body, "\r\nC;@skin\r\n");

  const auto stretches = Stretches_Of(marked);
  const std::vector<std::pair<Stretch_Of, std::string>> expected = {
      {Stretch_Of::Both, "A\r\n"},     {Stretch_Of::Skin, "S1\r\n"},          {Stretch_Of::Plain, "P1\r\nP1b\r\n"},
      {Stretch_Of::Both, "B\r\n"},     {Stretch_Of::Generated, ""},          {Stretch_Of::Plain, "\r\n"},
      {Stretch_Of::Both, "C;@skin\r\n"}, {Stretch_Of::Skin, "S2"}};
  ASSERT_EQ(stretches.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(stretches[i].in, expected[i].first) << i;
    EXPECT_EQ(std::string(stretches[i].lines), expected[i].second) << i;
  }
}

// The variants differ in these inserts of the marked text and nowhere else:
// each the lines of one variant only, by their count and a piece they hold.
TEST(MarkedText, TheVariantsDifferInTheseInsertsOnly) {
  struct Insert {
    Stretch_Of in;
    std::size_t lines;
    const char* piece;
  };
  const Stretch_Of skin = Stretch_Of::Skin, plain = Stretch_Of::Plain;
  const Insert inserts[] = {
      // prologue: the skin library's object number and variables
      {skin, 1, "  #Skin_Library\r\n"},
      {plain, 1, "Global RequestName$, Program_Title$, Wait_Time, Flash_AD$, Flash_ID$\r\n"},
      {skin, 1, "Global RequestName$, Program_Title$, Wait_Time, Flash_AD$, Flash_ID$, Skin_File$\r\n"},
      {plain, 1, "Global ImageLogo, Temp_Dir$, Movie$, Game_HowTo_URL$, Quit, Fullscreen, Sound_Opened\r\n"},
      {skin, 3, "Global ImageLogo, Temp_Dir$, Movie$, Game_HowTo_URL$, Skin_Library$, Quit, Fullscreen, Sound_Opened\r\n"
                "; Whether this run wrote both the skin library and the skin file.\r\nGlobal Skin_Written\r\n"},
      // body: the plain variant's data section ends with an empty line
      {plain, 1, "\r\n"},
      {skin, 6, "Prototype Proto_InitSkinMagicLib("},
      {skin, 73, "Procedure Start_Skin_Library()"},
      // the reload command
      {plain, 2, "; Reload takes the step of the reload command instead: the movie into\r\n"},
      {skin, 2, "; Reload takes the steps of the reload command instead: the advertisement,\r\n"},
      {plain, 4, "      Flash\\LoadMovie(1, Path$)\r\n    Else\r\n      Flash\\LoadMovie(0, Path$)\r\n    EndIf\r\n"},
      {skin, 4, "      Flash\\LoadMovie(0, Temp_Dir$ + Flash_AD$)\r\n      Delay(500)\r\n    EndIf\r\n"},
      {plain, 1, "; Builds the window's contents; the window is open.\r\n"},
      {skin, 1, "; Builds the window's contents; the window is open and skinned.\r\n"},
      {skin, 2, "  Skin_Main_Window()\r\n"},
      {plain, 1, "; Restarts the movie in layer 1.\r\n"},
      {skin, 1, "; Restarts the movie: the advertisement, half a second, then the movie.\r\n"},
      // start-up and shutdown
      {skin, 9, "Skin_Written = Write_Block(Skin_Library$, ?Skin_Library, ?Skin_Library_End)\r\n"},
      {skin, 1, "  Start_Skin_Library()\r\n"},
      {skin, 1, "Stop_Skin_Library()\r\n"},
      {skin, 2, "Delete_Own_File(Skin_Library$)\r\nDelete_Own_File(Skin_File$)\r\n"},
  };
  std::vector<Text_Stretch> found;
  int generated = 0;
  for (const Text_Stretch& stretch : Stretches_Of(Marked_Player_Text())) {
    if (stretch.in == Stretch_Of::Skin || stretch.in == Stretch_Of::Plain) found.push_back(stretch);
    if (stretch.in == Stretch_Of::Generated) ++generated;
  }
  EXPECT_EQ(generated, 1) << "one place for the generated text";
  ASSERT_EQ(found.size(), std::size(inserts));
  for (std::size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(inserts[i].piece);
    EXPECT_EQ(found[i].in, inserts[i].in) << i;
    EXPECT_EQ(lines_of(found[i].lines).size(), inserts[i].lines) << i;
    EXPECT_NE(found[i].lines.find(inserts[i].piece), std::string_view::npos) << i;
  }
}

TEST(MarkedText, NoMarkerLineReachesAVariant) {
  for (const auto& v : kVariants) {
    const auto text = Player_Text_For(v.variant);
    for (const auto& line : lines_of(text.prologue + text.body)) EXPECT_NE(line.rfind(";@", 0), 0u) << v.name << ": " << line;
  }
}

TEST(PlayerText, EveryTextIsUtf8WithCrLfAndNoByteOrderMark) {
  for (const auto& v : kVariants) {
    const auto text = Player_Text_For(v.variant);
    for (const auto& piece : {text.prologue, text.body}) {
      EXPECT_TRUE(is_utf8(piece)) << v.name;
      EXPECT_TRUE(crlf_only(piece)) << v.name;
      EXPECT_NE(piece.substr(0, 3), "\xEF\xBB\xBF") << v.name;
      EXPECT_EQ(piece.find('\t'), std::string_view::npos) << v.name;
    }
  }
}

TEST(PlayerText, PrologueHoldsTheDeclarationsAndTheFirstStartUpStepsInOrder) {
  const char* const order[] = {
      "\r\nEnableExplicit\r\n",
      "Import \"atl.lib\"",
      "  AtlAxWinInit()\r\n",
      "  AtlAxCreateControl(url.p-unicode, win.l, stream.l, iunknown.l)\r\n",
      "  AtlAxGetControl(win.l, iunknown.l)\r\n",
      "EndImport",
      "Interface IShockwaveFlash Extends IDispatch",
      "EndInterface",
      "Enumeration",
      "EndEnumeration",
      "UseJPEGImageDecoder()",
      "Global ",
      "CatchImage(0, ?ImageLogo)",
      "InitSound()",
      "CatchSound(0, ?Click_Sound)",
  };
  for (const auto& v : kVariants) {
    const auto prologue = Player_Text_For(v.variant).prologue;
    EXPECT_EQ(prologue.substr(0, 16), "\r\nEnableExplicit") << "a line break, then EnableExplicit first";
    EXPECT_EQ(prologue.substr(prologue.size() - 2), "\r\n");
    std::size_t at = 0;
    for (const char* piece : order) {
      const auto found = prologue.find(piece, at);
      ASSERT_NE(found, std::string_view::npos) << v.name << ": " << piece;
      at = found;
    }
    // Nothing of the body: no data, no procedures, no window.
    for (const char* foreign : {"DataSection", "Procedure", "OpenWindow", "Temp_Dir$ ="})
      EXPECT_EQ(prologue.find(foreign), std::string_view::npos) << v.name << ": " << foreign;
  }
}

TEST(PlayerText, BodyOpensWithTheInterfaceIdAndClosesTheDataSection) {
  for (const auto& v : kVariants) {
    const auto body = Player_Text_For(v.variant).body;
    const std::string start = v.skin ? "" : "\r\n";
    const std::string opening = start +
                                "   IID_ShockwaveFlash:\r\n"
                                "      Data.l $D27CDB6C\r\n"
                                "      Data.u $AE6D, $11CF\r\n"
                                "      Data.a $96, $B8, $44, $45, $53, $54, $00, $00\r\n"
                                "EndDataSection\r\n";
    EXPECT_EQ(body.substr(0, opening.size()), opening) << v.name;
    EXPECT_EQ(body.substr(body.size() - 7), "\r\nEnd\r\n") << v.name;
    EXPECT_EQ(body.find("DataSection\r\n", opening.size()), std::string_view::npos) << "one data section";
    EXPECT_EQ(globals_of(body), "") << "program-wide variables live in the prologue";
  }
}

TEST(PlayerText, SettingsConstantsAreDeclaredInThePrologueAndReadInTheBody) {
  const char* const constants[] = {"Home_Page$", "New_Game_URL$", "Hot_Game_URL$", "Game_List_URL$",
                                   "Discuss_URL$", "AD_URL$", "RequestName$", "Program_Title$",
                                   "Wait_Time", "Flash_AD$", "Flash_ID$"};
  const char* const run_time[] = {"ImageLogo", "Temp_Dir$", "Movie$", "Game_HowTo_URL$", "Quit", "Fullscreen"};
  for (const auto& v : kVariants) {
    const auto text = Player_Text_For(v.variant);
    const std::string globals = globals_of(text.prologue);
    for (const char* name : constants) {
      EXPECT_TRUE(has_name(globals, name)) << v.name << ": " << name;
      EXPECT_TRUE(has_name(text.body, name)) << v.name << ": " << name;
    }
    for (const char* name : run_time) EXPECT_TRUE(has_name(globals, name)) << v.name << ": " << name;
    for (const char* name : {"Skin_File$", "Skin_Library$"}) {
      EXPECT_EQ(has_name(globals, name), v.skin) << v.name << ": " << name;
      EXPECT_EQ(has_name(text.body, name), v.skin) << v.name << ": " << name;
    }
  }
}

TEST(PlayerText, DataLabelsAreReadWhereTheyBelong) {
  const char* const prologue_labels[] = {"?Click_Sound", "?ImageLogo"};
  const char* const body_labels[] = {"?Flash_Game_Resource", "?Flash_Game_Resource_End", "?Flash_AD_Resource",
                                     "?Flash_AD_Resource_End", "?Game_HowTo", "?Game_HowTo_End",
                                     "?IID_ShockwaveFlash"};
  const char* const skin_labels[] = {"?Skin_Library", "?Skin_Library_End", "?Skin_File", "?Skin_File_End"};
  for (const auto& v : kVariants) {
    const auto text = Player_Text_For(v.variant);
    for (const char* label : prologue_labels) {
      EXPECT_TRUE(has_name(text.prologue, label)) << v.name << ": " << label;
      EXPECT_FALSE(has_name(text.body, label)) << v.name << ": " << label;
    }
    for (const char* label : body_labels) {
      EXPECT_TRUE(has_name(text.body, label)) << v.name << ": " << label;
      EXPECT_FALSE(has_name(text.prologue, label)) << v.name << ": " << label;
    }
    for (const char* label : skin_labels) EXPECT_EQ(has_name(text.body, label), v.skin) << v.name << ": " << label;
  }
}

TEST(PlayerText, ObjectNumbersComeFromOneEnumerationInTheirOrder) {
  std::vector<std::string> expected = {
      "#Timer_Show_AD", "#File_ID", "#Window_Main", "#Frame3D_Main", "#WebGadget_New", "#WebGadget_Hot",
      "#Image_Logo", "#Panel_Left", "#Web_Discuss", "#Button_Begin", "#Button_New", "#Button_Hot", "#Web_AD",
      "#Web_Game_HowTo", "#Web_Game_List", "#Button_Up", "#Button_Down", "#Button_NoSound", "#Button_FullScreen",
      "#Button_Reload"};
  for (const auto& v : kVariants) {
    const auto text = Player_Text_For(v.variant);
    std::vector<std::string> names;
    int enumerations = 0;
    bool inside = false;
    for (const auto& line : lines_of(std::string(text.prologue) + std::string(text.body))) {
      const std::string word = trimmed(line);
      if (word == "Enumeration") {
        ++enumerations;
        inside = true;
      } else if (word == "EndEnumeration") {
        inside = false;
      } else if (inside && !word.empty() && word[0] != ';') {
        names.push_back(word);
      }
    }
    EXPECT_EQ(enumerations, 1) << v.name;
    std::vector<std::string> want = expected;
    if (v.skin) want.push_back("#Skin_Library");
    EXPECT_EQ(names, want) << v.name;
  }
}

TEST(PlayerText, FlashInterfaceKeepsTheCalledMethodsAtTheirVtablePlaces) {
  for (const auto& v : kVariants) {
    std::vector<std::string> methods;
    bool inside = false;
    for (const auto& line : lines_of(Player_Text_For(v.variant).prologue)) {
      if (line == "Interface IShockwaveFlash Extends IDispatch") {
        inside = true;
      } else if (line == "EndInterface") {
        inside = false;
      } else if (inside) {
        methods.push_back(trimmed(line).substr(0, trimmed(line).find('(')));
      }
    }
    // The type library's order (after the seven methods of IDispatch).
    ASSERT_EQ(methods.size(), 97u) << v.name;
    EXPECT_EQ(methods[0], "get_ReadyState");
    EXPECT_EQ(methods[21], "Play");
    EXPECT_EQ(methods[51], "LoadMovie");
    EXPECT_EQ(methods[96], "put_IsDependent");
  }
}

TEST(PlayerText, CarriesTheMessagesCaptionsAndValuesOfThePlayer) {
  const char* const both[] = {
    "Can't open DirectX or no sound card is available",
    "The Flash can't be loaded (",
    "失败",
    "无法写入临时文件!",
    "询问",
    "您确定要关闭游戏吗 ？",
    "提示",
    "如果退出全屏显示模式，请按 ESC 键 ！",
    "  游戏介绍  ",
    "  游戏列表  ",
    "当前游戏",
    "最新游戏",
    "最热游戏",
    "增加音量",
    "减小音量",
    "关闭声音",
    "全屏显示",
    "重新再玩",
    "\"+\"",
    "\"-\"",
    "\"×\"",
    "\"◎\"",
    "\"∽\"",
    "{D27CDB6E-AE6D-11cf-96B8-444553540000}",
    "197266, 10 * 65536",
    "197266, 9 * 65536",
    "2100912, 8 * 65536",
    "44, 70, 924, 550",
    "\"open\"",
    "#SW_SHOWMAXIMIZED",
    "#PB_Shortcut_Escape, 1)",
    "\"?\" + RequestName$ + \"=\" + Flash_ID$",
  };
  const char* const skin_only[] = {
    "\"MagicSkin.dll\"",
    "\"MainFrame\"",
    "\"InitSkinMagicLib\"",
    "\"LoadSkinFile\"",
    "\"SetWindowSkin\"",
    "\"ExitSkinMagicLib\"",
    "Delay(500)",
  };
  for (const auto& v : kVariants) {
    const auto text = Player_Text_For(v.variant);
    const std::string whole = std::string(text.prologue) + std::string(text.body);
    for (const char* piece : both) EXPECT_NE(whole.find(piece), std::string::npos) << v.name << ": " << piece;
    for (const char* piece : skin_only) EXPECT_EQ(whole.find(piece) != std::string::npos, v.skin) << v.name << ": " << piece;
  }
}

TEST(PlayerText, StartUpRunsItsStepsInOrder) {
  expect_in_order({
      {"Temp_Dir$ = Make_Own_Folder(Long_Temp_Folder())\r\n", Piece::Both},
      {"If Temp_Dir$ = \"\"\r\n  MessageRequester(\"失败\", \"无法写入临时文件!\", #PB_MessageRequester_Error)\r\n  End\r\n",
       Piece::Both},
      {"Movie$ = Temp_Dir$ + Flash_AD$\r\n", Piece::Both},
      {"Write_Block(Movie$, ?Flash_AD_Resource, ?Flash_AD_Resource_End)", Piece::Both},
      {"Game_HowTo_URL$ = Temp_Dir$ + Flash_ID$ + \".htm\"\r\n", Piece::Both},
      {"Write_Block(Game_HowTo_URL$, ?Game_HowTo, ?Game_HowTo_End)", Piece::Both},
      {"Skin_Library$ = Temp_Dir$ + \"MagicSkin.dll\"\r\n", Piece::Skin},
      {"Skin_Written = Write_Block(Skin_Library$, ?Skin_Library, ?Skin_Library_End)", Piece::Skin},
      {"Skin_File$ = Temp_Dir$ + Skin_File$\r\n", Piece::Skin},
      {"If Write_Block(Skin_File$, ?Skin_File, ?Skin_File_End) = #False\r\n  Skin_Written = #False\r\n", Piece::Skin},
      {"If OpenWindow(#Window_Main, 44, 70, 924, 550, Program_Title$, #PB_Window_SystemMenu | "
       "#PB_Window_MinimizeGadget | #PB_Window_MaximizeGadget | #PB_Window_SizeGadget | #PB_Window_ScreenCentered)",
       Piece::Both},
      {"  Start_Skin_Library()\r\n", Piece::Skin},
      {"  Fullscreen = #False\r\n", Piece::Both},
      {"  AddKeyboardShortcut(#Window_Main, #PB_Shortcut_Escape, 1)\r\n", Piece::Both},
      {"  Open_Window_Main()\r\n", Piece::Both},
      {"Select WaitWindowEvent()", Piece::Both},
      {"Until Quit\r\n", Piece::Both},
  });
}

TEST(PlayerText, WindowContentsAreBuiltInTheirOrderAndPlaces) {
  expect_in_order({
      {"Procedure Open_Window_Main()", Piece::Both},
      {"WebGadget(#WebGadget_New, 202, 0, 567, 425, New_Game_URL$)", Piece::Both},
      {"WebGadget(#WebGadget_Hot, 202, 0, 567, 425, Hot_Game_URL$)", Piece::Both},
      {"HideGadget(#WebGadget_New, #True)", Piece::Both},
      {"HideGadget(#WebGadget_Hot, #True)", Piece::Both},
      {"FrameGadget(#Frame3D_Main, 202, 0, 567, 425, \"\")", Piece::Both},
      {"CoInitialize_(#Null)", Piece::Both},
      {"AtlAxWinInit()", Piece::Both},
      {"AtlAxCreateControl(\"{D27CDB6E-AE6D-11cf-96B8-444553540000}\", GadgetID(#Frame3D_Main), 0, 0)", Piece::Both},
      {"If Movie_Load(Movie$)\r\n    Start_Switch_Timer()\r\n  EndIf", Piece::Both},
      {"WebGadget(#Web_Discuss, 202, 424, 567, 124, Discuss_URL$ + \"?\" + RequestName$ + \"=\" + Flash_ID$)", Piece::Both},
      {"ButtonGadget(#Button_Begin, 31, 76, 135, 30, \"当前游戏\")", Piece::Both},
      {"ButtonGadget(#Button_New, 31, 110, 135, 30, \"最新游戏\")", Piece::Both},
      {"ButtonGadget(#Button_Hot, 31, 144, 135, 30, \"最热游戏\")", Piece::Both},
      {"ButtonGadget(#Button_Up, 29, 178, 27, 27, \"+\")", Piece::Both},
      {"ButtonGadget(#Button_Down, 57, 178, 27, 27, \"-\")", Piece::Both},
      {"ButtonGadget(#Button_NoSound, 85, 178, 27, 27, \"×\")", Piece::Both},
      {"ButtonGadget(#Button_FullScreen, 113, 178, 27, 27, \"◎\")", Piece::Both},
      {"ButtonGadget(#Button_Reload, 141, 178, 27, 27, \"∽\")", Piece::Both},
      {"Skin_Main_Window()", Piece::Skin},
      {"ImageGadget(#Image_Logo, 0, 0, 206, 67, ImageLogo)", Piece::Both},
      {"GadgetToolTip(#Button_Up, \"增加音量\")", Piece::Both},
      {"GadgetToolTip(#Button_Down, \"减小音量\")", Piece::Both},
      {"GadgetToolTip(#Button_NoSound, \"关闭声音\")", Piece::Both},
      {"GadgetToolTip(#Button_FullScreen, \"全屏显示\")", Piece::Both},
      {"GadgetToolTip(#Button_Reload, \"重新再玩\")", Piece::Both},
      {"WebGadget(#Web_AD, 771, 3, 154, 546, AD_URL$)", Piece::Both},
      {"PanelGadget(#Panel_Left, 1, 212, 197, 367)", Piece::Both},
      {"AddGadgetItem(#Panel_Left, -1, \"  游戏介绍  \")", Piece::Both},
      {"WebGadget(#Web_Game_HowTo, 4, 4, 186, 336, Game_HowTo_URL$)", Piece::Both},
      {"AddGadgetItem(#Panel_Left, -1, \"  游戏列表  \")", Piece::Both},
      {"WebGadget(#Web_Game_List, 4, 4, 186, 336, Game_List_URL$)", Piece::Both},
      {"CloseGadgetList()", Piece::Both},
      {"Hand = LoadCursor_(0, #IDC_HAND)", Piece::Both},
      {"SetClassLong_(GadgetID(#Image_Logo), #GCL_HCURSOR, Hand)", Piece::Both},
      {"SetClassLong_(GadgetID(#Button_Begin), #GCL_HCURSOR, Hand)", Piece::Both},
      {"SetClassLong_(GadgetID(#Button_New), #GCL_HCURSOR, Hand)", Piece::Both},
      {"SetClassLong_(GadgetID(#Button_Hot), #GCL_HCURSOR, Hand)", Piece::Both},
      {"SetClassLong_(GadgetID(#Panel_Left), #GCL_HCURSOR, Hand)", Piece::Both},
      {"  ReSize()\r\nEndProcedure", Piece::Both},
  });
}

TEST(PlayerText, LayoutRuleMovesEveryGadgetInItsOrder) {
  expect_in_order({
      {"Procedure ReSize()", Piece::Both},
      {"ResizeGadget(#Panel_Left, 1, 212, 197, H - 212 - 2)", Piece::Both},
      {"ResizeGadget(#Web_Game_HowTo, 4, 4, 186, GadgetHeight(#Panel_Left) - 31)", Piece::Both},
      {"ResizeGadget(#Web_Game_List, 4, 4, 186, GadgetHeight(#Web_Game_HowTo))", Piece::Both},
      {"ResizeGadget(#Frame3D_Main, 202, 0, W - 202 - 154, H - 124 - 4)", Piece::Both},
      {"ResizeGadget(#WebGadget_New, 202, 0, GadgetWidth(#Frame3D_Main), GadgetHeight(#Frame3D_Main))", Piece::Both},
      {"ResizeGadget(#WebGadget_Hot, 202, 0, GadgetWidth(#Frame3D_Main), GadgetHeight(#Frame3D_Main))", Piece::Both},
      {"ResizeGadget(#Web_Discuss, 202, GadgetHeight(#Frame3D_Main), W - 202 - 154, 124)", Piece::Both},
      {"ResizeGadget(#Web_AD, GadgetX(#Frame3D_Main) + GadgetWidth(#Frame3D_Main), 0, 154, H - 2)", Piece::Both},
      {"EndProcedure", Piece::Both},
  });
}

TEST(PlayerText, ReloadDiffersByVariant) {
  expect_in_order({
      {"Procedure Movie_Load(Path$, Reload = #False)", Piece::Both},
      {"AtlAxGetControl(GadgetID(#Frame3D_Main), @Unknown)", Piece::Both},
      {"Unknown\\QueryInterface(?IID_ShockwaveFlash, @Flash) = 0", Piece::Both},
      {"Flash\\LoadMovie(0, Temp_Dir$ + Flash_AD$)\r\n      Delay(500)", Piece::Skin},
      {"Flash\\LoadMovie(1, Path$)", Piece::Plain},
      {"Flash\\LoadMovie(0, Path$)", Piece::Both},
      {"Check_Ready_State(Flash, Path$)", Piece::Both},
      {"Flash\\Release()", Piece::Both},
      {"Unknown\\Release()", Piece::Both},
      {"Procedure Reload_Movie()\r\n  Movie_Load(Movie$, #True)", Piece::Both},
  });
}

TEST(PlayerText, SwitchWritesTheGameAndLoadsItOnce) {
  expect_in_order({
      {"Procedure TimerEvent()", Piece::Both},
      {"RemoveWindowTimer(#Window_Main, #Timer_Show_AD)", Piece::Both},
      {"Write_Block(Temp_Dir$ + Flash_ID$ + \".swf\", ?Flash_Game_Resource, ?Flash_Game_Resource_End) = #False",
       Piece::Both},
      {"Quit = #True", Piece::Both},
      {"Movie$ = Temp_Dir$ + Flash_ID$ + \".swf\"", Piece::Both},
      {"Movie_Load(Movie$)", Piece::Both},
      {"EndProcedure", Piece::Both},
  });
}

TEST(PlayerText, ShutdownRemovesTheShortcutClosesTheWindowThenRemovesTheTemporaryFiles) {
  expect_in_order({
      {"Until Quit", Piece::Both},
      {"RemoveKeyboardShortcut(#Window_Main, #PB_Shortcut_Escape)", Piece::Both},
      {"CloseWindow(#Window_Main)", Piece::Both},
      {"Stop_Skin_Library()", Piece::Skin},
      {"Delete_Own_File(Temp_Dir$ + Flash_AD$)\r\n", Piece::Both},
      {"Delete_Own_File(Movie$)\r\n", Piece::Both},
      {"Delete_Own_File(Game_HowTo_URL$)\r\n", Piece::Both},
      {"Delete_Own_File(Skin_Library$)\r\n", Piece::Skin},
      {"Delete_Own_File(Skin_File$)\r\n", Piece::Skin},
      {"RemoveDirectory_(Temp_Dir$)\r\n", Piece::Both},
      {"End\r\n", Piece::Both},
  });
}

TEST(PlayerText, TheClickSoundCallsNoSoundFunctionWithoutASoundSystem) {
  for (const auto& v : kVariants) {
    const auto text = Player_Text_For(v.variant);
    EXPECT_TRUE(has_name(globals_of(text.prologue), "Sound_Opened")) << v.name;
    EXPECT_NE(text.prologue.find("Sound_Opened = InitSound()\r\nIf Sound_Opened\r\n  CatchSound(0, ?Click_Sound)\r\n"),
              std::string_view::npos)
        << v.name;
    EXPECT_NE(text.body.find("Procedure Play_Click_Sound()\r\n  If Sound_Opened\r\n    If IsSound(0)\r\n"
                             "      PlaySound(0)\r\n"),
              std::string_view::npos)
        << v.name;
    // The body calls the sound functions there only.
    for (const char* call : {"PlaySound(", "IsSound("}) {
      const auto first = text.body.find(call);
      EXPECT_EQ(text.body.find(call, first + 1), std::string_view::npos) << v.name << ": " << call;
    }
  }
}

TEST(PlayerText, ProceduresOfThePlayerAreDefined) {
  for (const auto& v : kVariants) {
    const auto body = Player_Text_For(v.variant).body;
    for (const char* name : {"Procedure Open_Window_Main()", "Procedure ReSize()", "Procedure HideAllGadget()",
                             "Procedure ShowAllGadget()", "Procedure TimerEvent()"})
      EXPECT_NE(body.find(name), std::string_view::npos) << v.name << ": " << name;
  }
}

}  // namespace
}  // namespace tivolda
