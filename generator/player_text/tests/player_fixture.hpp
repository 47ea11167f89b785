// Players built through the generator's real window by the compiler of this
// tree, from our own media in a scratch folder, run under Wine with our
// Flash control registered and watched from outside: what the running-player
// test programs share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "build_settings.hpp"
#include "compile_game.hpp"
#include "flash_registration.hpp"
#include "game_build.hpp"
#include "jobs_fixture.hpp"
#include "player_source.hpp"
#include "running_player.hpp"
#include "version_script.hpp"

namespace tivolda::testing {

// The player's object numbers.
enum Gadget : int {
  Frame3D_Main = 3, WebGadget_New, WebGadget_Hot, Image_Logo, Panel_Left, Web_Discuss, Button_Begin,
  Button_New, Button_Hot, Web_AD, Web_Game_HowTo, Web_Game_List, Button_Up, Button_Down, Button_NoSound,
  Button_FullScreen, Button_Reload
};

enum class Variant { Plain, Skin };

inline std::string Variant_Name(const ::testing::TestParamInfo<Variant>& tested) {
  return tested.param == Variant::Skin ? "Skin" : "Plain";
}

// A path of this machine as the Windows programs under Wine see it.
inline std::string Windows_Path(std::string unix_path) {
  for (char& c : unix_path)
    if (c == '/') c = '\\';
  return "Z:" + unix_path;
}

inline std::string Utf8(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

inline bool Contains(const std::vector<std::string>& lines, const std::string& words) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(words) != std::string::npos; });
}

// The trace lines of LoadMovie calls, in order.
inline std::vector<std::string> Loads_Of(const std::vector<std::string>& trace) {
  std::vector<std::string> loads;
  for (const std::string& line : trace)
    if (line.find("LoadMovie") != std::string::npos) loads.push_back(line);
  return loads;
}

// The time of a trace line, in milliseconds.
inline long long Trace_Time(const std::string& line) { return std::atoll(line.c_str()); }

// A gadget's place and outer size in its parent's client area.
struct Rect_Of {
  int x, y, width, height;
  bool operator==(const Rect_Of& other) const {
    return x == other.x && y == other.y && width == other.width && height == other.height;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Rect_Of& r) {
  return out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

inline Rect_Of Place(const RECT& r) { return Rect_Of{r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// What a build takes from the settings page besides the fixed portal.
struct Player_Build {
  Variant variant = Variant::Plain;
  int wait_ms = 60000;
  std::string advertisement;  // ANSI path; empty: the default advertisement
  std::string click_sound;    // ANSI path; empty: the default click sound
  std::wstring home_page = L"http://portal.example/home";
  // The portal's pages under this address: a name that never resolves, so
  // that a running player's web views reach no other machine.
  std::wstring portal = L"http://portal.example";
};

class Player_Test : public Jobs_Test {
 protected:
  void SetUp() override {
    Jobs_Test::SetUp();
    Make_Folders(media);
    Make_Folders(temp);
    const std::string res = Windows_Path(TIVOLDA_DIST_DIR "/Pelidrome/Res/");
    for (const char* name : {"Logo.jpg", "Click.wav", "Loading.swf", "Logo.ICO", "SkinMagic.dll"})
      Write_File(media + name, Read_File(res + name));
    Make_Folders(skins);
    for (const char* name : {"Ocean.smf", "Ocean.smf.jpg"})
      Write_File(skins + name, Read_File(res + "MagicSkins\\" + name));
    icon = media + "Logo.ICO";
    game = Place_Game(L"游戏 & 一", L"sample");
    Write_File(game, Read_File(Windows_Path(TIVOLDA_DIST_DIR "/Pelidrome/Games/bounce.swf")));
    flash_control.emplace();
    ASSERT_EQ(flash_control->result(), S_OK);
  }
  void TearDown() override {
    players.clear();
    Jobs_Test::TearDown();
  }

  // A single build of the game through the real window; the program's path.
  std::string Build(const Player_Build& build) {
    Fill_Page(build);
    dialogs.message_answers.push_back(IDNO);
    Click(kSingleBuildButton);
    const std::string program = Paths_Of(game).program;
    EXPECT_TRUE(File_Exists(program)) << Output();
    Close();
    main.reset();
    return program;
  }
  std::string Build(Variant variant, int wait_ms) {
    Player_Build build;
    build.variant = variant;
    build.wait_ms = wait_ms;
    return Build(build);
  }

  // A player whose source differs from the one the generator writes for the
  // page as Fill_Page leaves it: each piece of text replaced by its
  // replacement (each must be there), compiled by the compiler of this tree.
  std::string Build_Edited(const Player_Build& build,
                           const std::vector<std::pair<std::string, std::string>>& replacements) {
    Fill_Page(build);
    const Build_Settings settings = Read_Build_Settings(main->Context().form);
    EXPECT_TRUE(settings.unwritable_field.empty());
    const std::string intro = scratch.Path() + "intro.htm";
    Write_File(intro, "<p>intro</p>");
    Generated_Text source = Player_Source_Text(settings.player, Player_Game{game, "sample", intro});
    EXPECT_FALSE(source.refusal.has_value());
    for (const auto& [piece, replacement] : replacements) {
      const std::size_t at = source.text.find(piece);
      EXPECT_NE(at, std::string::npos) << piece;
      if (at != std::string::npos) source.text.replace(at, piece.size(), replacement);
    }
    const Build_Paths paths = Planned_Paths_Of(game, settings);
    Write_File(paths.player_source, source.text);
    EXPECT_TRUE(Write_Version_Script(paths.resource_script, "sample", settings.player.version, "portal").written);
    struct Log : Compiler_Output {
      void Append(std::string_view text) override { all += text; }
      std::string all;
    } log;
    EXPECT_TRUE(Compile_Game(paths, settings.player.compiler_folder, settings.player.icon, Log_Lead::None, log, kQuick))
        << log.all;
    Close();
    main.reset();
    return paths.program;
  }

  // Starts the generator and fills its pages for a single build of the game.
  void Fill_Page(const Player_Build& build) {
    Start_Generator();
    Type(kCompilerFolderEdit, From_Ansi(Windows_Path(TIVOLDA_COMPILER_FOLDER "/")));
    Type(kLogoFileEdit, From_Ansi(media + "Logo.jpg"));
    Type(kClickSoundEdit, From_Ansi(build.click_sound.empty() ? media + "Click.wav" : build.click_sound));
    Type(kAdMovieEdit,
         From_Ansi(build.advertisement.empty() ? media + "Loading.swf" : build.advertisement));
    Type(kWaitTimeEdit, std::to_wstring(build.wait_ms));
    Type(kRequestNameEdit, L"FlashID");
    Type(kLogoLinkEdit, build.home_page);
    Type(kNewGameUrlEdit, build.portal + L"/NewGame.asp");
    Type(kHotGameUrlEdit, build.portal + L"/HotGame.asp");
    Type(kGameListUrlEdit, build.portal + L"/GameList.asp");
    Type(kAdUrlEdit, build.portal + L"/AD/AD.asp");
    Type(kDiscussUrlEdit, build.portal + L"/discuss.asp");
    if (build.variant == Variant::Skin) {
      Type(kSkinLibraryEdit, From_Ansi(media + "SkinMagic.dll"));
      if (!Checked(kUseSkinCheck)) Click(kUseSkinCheck);
      dialogs.folders.push_back(From_Ansi(skins.substr(0, skins.size() - 1)));
      Click(kPickSkinFolderButton);
      Select_List_Entry(kSkinList, 0);
    }
    dialogs.files.push_back(From_Ansi(game));
    Click(kBrowseButton);
    Type(kTitleEdit, L"示例游戏");
  }

  // Starts the player without waiting for anything: some failures speak
  // before the window opens.
  Running_Player& Start_Player(const std::string& program,
                               const std::map<std::wstring, std::wstring>& environment = {},
                               bool suspended = false) {
    const std::string tag = players.empty() ? std::string() : "." + std::to_string(players.size());
    players.push_back(std::make_unique<Running_Player>(program, temp, environment, suspended, tag));
    return *players.back();
  }

  // Starts the player and waits until its window is built and laid out.
  Running_Player& Run(const std::string& program, const std::map<std::wstring, std::wstring>& environment = {}) {
    Running_Player& player = Start_Player(program, environment);
    EXPECT_TRUE(player.Main_Window()) << "no player window";
    EXPECT_TRUE(Within(std::chrono::seconds(20), [&] {
      // The advertisement strip is the last gadget that the size rule places.
      const SIZE client = player.Client_Size();
      return player.Gadget(Web_Game_List) &&
             Place(player.Gadget_Rect(Web_AD)) == Rect_Of{client.cx - 154, 0, 154, client.cy - 2};
    })) << player.Describe_Windows();
    return player;
  }

  // A temporary file's path as the components' traces write it (UTF-8).
  static std::string Traced(const Running_Player& player, const std::string& name) {
    return Utf8(From_Ansi(player.Own_Folder() + name));
  }

  // The players' own folders left in the temporary folder.
  std::set<std::string> Own_Folders_Left() const {
    std::set<std::string> left;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((From_Ansi(temp) + L"Tivolda-*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return left;
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) left.insert(To_Ansi(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return left;
  }

  std::string Id() const { return Base_Name_Of(game); }

  std::string media = scratch.Path() + Ansi(L"素材 & 图片\\");
  std::string skins = scratch.Path() + Ansi(L"皮肤\\");
  std::string temp = scratch.Path() + Ansi(L"临时 & 文件\\");
  std::string game;
  std::optional<flash::testing::Registered_Flash_Control> flash_control;
  std::vector<std::unique_ptr<Running_Player>> players;  // started by this test, ended with it
};

}  // namespace tivolda::testing
