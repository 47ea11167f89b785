// What a player does when the machine lets it down (no sound device, no
// Flash control, a movie the control rejects, a temporary file it cannot
// write), what it hands to the shell, and a second skinned player beside a
// first one. The players are built through the generator's real window by
// the compiler of this tree, run under Wine and watched from outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "player_fixture.hpp"

namespace tivolda::testing {
namespace {

using namespace std::chrono_literals;

constexpr wchar_t kHomePage[] = L"http://portal.example/home?from=player&id=7";

// The bytes our Flash control writes into its trace for a path.
std::string Utf8_Of_Ansi(const std::string& ansi) { return Utf8(From_Ansi(ansi)); }

// When the file was last written; 0 when it is not there.
unsigned long long Written_At(const std::string& ansi_path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(From_Ansi(ansi_path).c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
         data.ftLastWriteTime.dwLowDateTime;
}

// A top-level window of the player other than its message boxes.
bool Has_Main_Window(const Running_Player& player) {
  return tryout::Find_Top_Window(player.Process_Id(), [](HWND window) {
           const std::wstring kind = tryout::Class_Of(window);
           return kind != L"#32770" && kind != L"tooltips_class32";
         }) != nullptr;
}

// Wine hands the web addresses that programs open through the shell to the
// programs named by HKCU\Software\Wine\WineBrowser "Browsers". For its life
// this names the test's recorder there, and puts the earlier value back at
// its end.
class Browser_Recorder {
 public:
  Browser_Recorder() {
    DeleteFileW(From_Ansi(Windows_Path(TIVOLDA_BROWSER_LOG)).c_str());
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\WineBrowser", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                        nullptr, &key_, nullptr) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    wchar_t value[1024] = {};
    DWORD size = sizeof value - sizeof(wchar_t), type = 0;
    if (RegQueryValueExW(key_, L"Browsers", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
        type == REG_SZ)
      earlier_ = std::wstring(value);
    const std::wstring recorder = From_Ansi(TIVOLDA_BROWSER_RECORDER);
    set_ = RegSetValueExW(key_, L"Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(recorder.c_str()),
                          static_cast<DWORD>((recorder.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }
  ~Browser_Recorder() {
    if (!key_) return;
    if (earlier_)
      RegSetValueExW(key_, L"Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(earlier_->c_str()),
                     static_cast<DWORD>((earlier_->size() + 1) * sizeof(wchar_t)));
    else
      RegDeleteValueW(key_, L"Browsers");
    RegCloseKey(key_);
  }
  Browser_Recorder(const Browser_Recorder&) = delete;
  Browser_Recorder& operator=(const Browser_Recorder&) = delete;

  bool Ready() const { return set_; }
  // The addresses the browser was given, one a line.
  std::vector<std::string> Addresses() const {
    std::ifstream in(From_Ansi(Windows_Path(TIVOLDA_BROWSER_LOG)).c_str(), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  HKEY key_ = nullptr;
  std::optional<std::wstring> earlier_;
  bool set_ = false;
};

class Player_Failure : public Player_Test {
 protected:
  // Closes the player through its close question and expects a clean end.
  static void Close_And_Expect_Clean_End(Running_Player& player) {
    player.Close_Window();
    const Player_Message question = player.Wait_For_Message();
    ASSERT_EQ(question.title, L"询问");
    ASSERT_TRUE(player.Answer(question, IDYES));
    EXPECT_EQ(player.Wait_For_Exit(), 0u);
  }

  std::vector<std::string> Temporary_Files(Variant variant) const {
    std::vector<std::string> files = {temp + "Loading.swf", temp + Id() + ".htm", temp + Id() + ".swf"};
    if (variant == Variant::Skin) {
      files.push_back(temp + "MagicSkin.dll");
      files.push_back(temp + "Ocean.smf");
    }
    return files;
  }
};

class Player_Failure_Both : public Player_Failure, public ::testing::WithParamInterface<Variant> {};

// The bench gives Wine a silent sound device; the CTest test
// player_failures_test.no_sound_device runs this program without it
// (WINEBENCH_SOUND=0), where DirectSound finds no sound card. A player's own
// environment cannot take the device away: Wine's sound driver reads the
// ALSA configuration from the environment that Wine itself started with.
bool Has_Sound_Device() { return std::getenv("ALSA_CONFIG_PATH") != nullptr; }

TEST_P(Player_Failure_Both, WithoutASoundDeviceItSaysSoAndEndsAfterItsFirstEvent) {
  if (Has_Sound_Device()) GTEST_SKIP() << "runs in player_failures_test.no_sound_device";
  Running_Player& p = Start_Player(Build(GetParam(), 60000));
  const Player_Message message = p.Wait_For_Message(20s);
  EXPECT_EQ(message.title, L"Error");
  EXPECT_EQ(message.text, L"Can't open DirectX or no sound card is available");
  EXPECT_FALSE(Has_Main_Window(p)) << "the sound system is opened before the window";
  ASSERT_TRUE(p.Answer(message, IDOK));
  // Start-up goes on: the window is built and the advertisement loaded; the
  // first event, the size event that opening the window queued, then ends
  // the player (a close event can never come before it).
  EXPECT_EQ(p.Wait_For_Exit(), 0u);
  const std::vector<std::string> loads = Loads_Of(p.Flash_Trace());
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_NE(loads[0].find("LoadMovie\t0\t" + Utf8_Of_Ansi(temp + "Loading.swf") + "\t4"), std::string::npos) << loads[0];
  if (GetParam() == Variant::Skin) {
    EXPECT_TRUE(Contains(p.Skin_Trace(), "\tSetWindowSkin\t"));
    EXPECT_TRUE(Contains(p.Skin_Trace(), "\tExitSkinMagicLib\t"));
  }
  for (const std::string& file : Temporary_Files(GetParam())) EXPECT_FALSE(File_Exists(file)) << file;
}

// A temporary file that the player cannot write, and when it writes it.
struct Unwritable {
  const char* what;
  bool at_switch;   // written when the game replaces the advertisement
  bool is_a_movie;  // then loaded from where it should be, which holds none
};

TEST_P(Player_Failure_Both, ATemporaryFileItCannotWriteIsReportedAndEndsThePlayer) {
  const std::string program = Build(GetParam(), 1000);
  for (const Unwritable& c : {Unwritable{"advertisement", false, true}, Unwritable{"introduction", false, false},
                              Unwritable{"game", true, true}}) {
    SCOPED_TRACE(c.what);
    for (const std::string& file : Files_In(temp)) DeleteFileW(From_Ansi(temp + file).c_str());
    const std::string what = c.what;
    const std::string blocked =
        temp + (what == "advertisement" ? std::string("Loading.swf") : Id() + (what == "introduction" ? ".htm" : ".swf"));
    // A folder of the file's name: the file cannot be created.
    Make_Folders(blocked + "\\");
    ASSERT_TRUE(Folder_Exists(blocked));
    Running_Player& p = Start_Player(program);
    const Player_Message failure = p.Wait_For_Message(20s);
    EXPECT_EQ(failure.title, L"失败");
    EXPECT_EQ(failure.text, L"无法写入临时文件!");
    EXPECT_EQ(Has_Main_Window(p), c.at_switch) << "written at start-up, before the window opens";
    ASSERT_TRUE(p.Answer(failure, IDOK));
    if (c.is_a_movie) {
      const Player_Message rejected = p.Wait_For_Message(10s);
      EXPECT_EQ(rejected.title, L"Error");
      EXPECT_EQ(rejected.text, L"The Flash can't be loaded (" + From_Ansi(blocked) + L")");
      ASSERT_TRUE(p.Answer(rejected, IDOK));
      const std::vector<std::string> loads = Loads_Of(p.Flash_Trace());
      ASSERT_FALSE(loads.empty());
      EXPECT_NE(loads.back().find("LoadMovie\t0\t" + Utf8_Of_Ansi(blocked) + "\t0"), std::string::npos) << loads.back();
    }
    EXPECT_EQ(p.Wait_For_Exit(), 0u) << "the player ends after the event that reported it";
    EXPECT_FALSE(p.Message_Now().window) << To_Ansi(p.Message_Now().text);
    EXPECT_TRUE(Folder_Exists(blocked));
    RemoveDirectoryW(From_Ansi(blocked).c_str());
    for (const std::string& file : Temporary_Files(GetParam())) EXPECT_FALSE(File_Exists(file)) << file;
    players.clear();
  }
}


INSTANTIATE_TEST_SUITE_P(BothVariants, Player_Failure_Both, ::testing::Values(Variant::Plain, Variant::Skin),
                         Variant_Name);

// A click sound that cannot be loaded leaves the player as without a sound
// system: every click goes on without a sound, and without a word.
TEST_F(Player_Failure, ClicksWithoutAClickSoundPlayNothingAndGoOn) {
  const std::string no_sound = media + Ansi(L"无声.wav");
  Write_File(no_sound, "RIFF, but no sound in it");
  Player_Build build;
  build.wait_ms = 1000;
  build.click_sound = no_sound;
  Running_Player& p = Run(Build(build));
  ASSERT_TRUE(Within(15s, [&] { return Loads_Of(p.Flash_Trace()).size() >= 2; }));
  struct Step {
    int button;
    std::function<bool()> done;
  };
  const std::vector<Step> steps = {
      {Button_New, [&] { return p.Gadget_Visible(WebGadget_New); }},
      {Button_Hot, [&] { return p.Gadget_Visible(WebGadget_Hot); }},
      {Button_Begin, [&] { return p.Gadget_Visible(Frame3D_Main); }},
      {Button_Up, [] { return true; }},
      {Button_Down, [] { return true; }},
      {Button_NoSound, [] { return true; }},
      {Button_Reload, [&] { return Loads_Of(p.Flash_Trace()).size() >= 3; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE("button " + std::to_string(step.button));
    p.Click_Gadget(step.button);
    EXPECT_TRUE(Within(5s, step.done));
    Sleep(200);
    EXPECT_FALSE(p.Message_Now().window) << To_Ansi(p.Message_Now().text);
    EXPECT_FALSE(p.Has_Ended());
  }
  Close_And_Expect_Clean_End(p);
}

TEST_F(Player_Failure, WithoutAFlashControlTheFrameStaysEmptyAndTheGameNeverComes) {
  flash_control.reset();
  ASSERT_EQ(flash::testing::Unregister_Flash_Control(), S_OK);
  Running_Player& p = Run(Build(Variant::Plain, 1000));
  ASSERT_TRUE(Within(10s, [&] { return p.Gadget(Button_Reload) != nullptr; })) << "every other gadget is still built";
  EXPECT_TRUE(p.Gadget(Web_Discuss));
  Sleep(3000);  // three times the wait
  EXPECT_FALSE(p.Message_Now().window) << To_Ansi(p.Message_Now().text);
  EXPECT_TRUE(tryout::Descendants_Of(p.Gadget(Frame3D_Main)).empty()) << "no control in the frame";
  EXPECT_TRUE(p.Flash_Trace().empty()) << "no movie loaded";
  EXPECT_FALSE(File_Exists(temp + Id() + ".swf")) << "no switch timer";
  // Reload has no control to restart.
  p.Click_Gadget(Button_Reload);
  Sleep(1000);
  EXPECT_FALSE(p.Message_Now().window) << To_Ansi(p.Message_Now().text);
  EXPECT_FALSE(File_Exists(temp + Id() + ".swf"));
  Close_And_Expect_Clean_End(p);
  for (const std::string& file : Temporary_Files(Variant::Plain)) EXPECT_FALSE(File_Exists(file)) << file;
}

TEST_F(Player_Failure, AMovieTheControlRejectsIsNamedByItsFullPath) {
  const std::string advertisement = media + Ansi(L"广告.swf");
  Write_File(advertisement, "an advertisement, but no movie");
  Player_Build build;
  build.wait_ms = 1000;
  build.advertisement = advertisement;
  // The message comes while the window is being built: it is not waited for.
  Running_Player& p = Start_Player(Build(build));
  ASSERT_TRUE(p.Main_Window());
  const std::string shown = temp + Ansi(L"广告.swf");
  const Player_Message rejected = p.Wait_For_Message(15s);
  EXPECT_EQ(rejected.title, L"Error");
  EXPECT_EQ(rejected.text, L"The Flash can't be loaded (" + From_Ansi(shown) + L")");
  EXPECT_FALSE(tryout::Descendants_Of(p.Gadget(Frame3D_Main)).empty()) << "the control is in the frame";
  ASSERT_TRUE(p.Answer(rejected, IDOK));
  // The game still comes at its time, and the control takes it.
  ASSERT_TRUE(Within(15s, [&] { return Loads_Of(p.Flash_Trace()).size() >= 2; }));
  const std::vector<std::string> loads = Loads_Of(p.Flash_Trace());
  EXPECT_NE(loads[0].find("LoadMovie\t0\t" + Utf8_Of_Ansi(shown) + "\t0"), std::string::npos) << loads[0];
  EXPECT_NE(loads[1].find("LoadMovie\t0\t" + Utf8_Of_Ansi(temp + Id() + ".swf") + "\t4"), std::string::npos)
      << loads[1];
  Sleep(300);
  EXPECT_FALSE(p.Message_Now().window) << To_Ansi(p.Message_Now().text);
  Close_And_Expect_Clean_End(p);
  EXPECT_FALSE(File_Exists(shown));
}

TEST_F(Player_Failure, TheLogoOpensTheHomePageThroughTheShell) {
  Browser_Recorder browser;
  ASSERT_TRUE(browser.Ready());
  Player_Build build;
  build.home_page = kHomePage;
  Running_Player& p = Run(Build(build));
  ASSERT_TRUE(Within(10s, [&] { return !Loads_Of(p.Flash_Trace()).empty(); }));
  p.Click_Gadget(Image_Logo);
  // Other programs in the bench may open addresses of their own meanwhile.
  const auto opened = [&] {
    const std::vector<std::string> addresses = browser.Addresses();
    return std::count(addresses.begin(), addresses.end(), To_Ansi(kHomePage));
  };
  ASSERT_TRUE(Within(15s, [&] { return opened() > 0; })) << "the browser was not given the home page";
  Sleep(500);
  EXPECT_EQ(opened(), 1) << "opened once, as it stands";
  EXPECT_FALSE(p.Message_Now().window);
  Close_And_Expect_Clean_End(p);
}

TEST_F(Player_Failure, ASecondSkinPlayerRunsSkinnedWithTheLibraryTheFirstHolds) {
  const std::string program = Build(Variant::Skin, 60000);
  Running_Player& first = Run(program);
  const std::string library = temp + "MagicSkin.dll";
  ASSERT_TRUE(Within(10s, [&] { return Contains(first.Skin_Trace(), "\tSetWindowSkin\t"); }));
  const unsigned long long written = Written_At(library);
  ASSERT_NE(written, 0u);
  Sleep(100);  // a later write would carry a later time

  Running_Player& second = Run(program);
  HWND window = second.Main_Window();
  ASSERT_TRUE(window);
  ASSERT_NE(window, first.Main_Window());
  const std::string skinned = "\tSetWindowSkin\t" + std::to_string(reinterpret_cast<std::uintptr_t>(window)) +
                              "\tMainFrame\t=1";
  EXPECT_TRUE(Within(10s, [&] { return Contains(second.Skin_Trace(), skinned); }))
      << "the second player's window is skinned";
  EXPECT_TRUE(Contains(second.Skin_Trace(), "\tLoadSkinFile\t" + temp + "Ocean.smf\t=1"));
  EXPECT_FALSE(second.Message_Now().window) << To_Ansi(second.Message_Now().text);
  EXPECT_FALSE(first.Message_Now().window);
  EXPECT_EQ(Written_At(library), written) << "the library that the first player holds is not rewritten";

  // The first one's end cannot delete the library that the second holds; the second one's end does.
  Close_And_Expect_Clean_End(first);
  EXPECT_TRUE(File_Exists(library));
  EXPECT_FALSE(second.Has_Ended());
  Close_And_Expect_Clean_End(second);
  EXPECT_FALSE(File_Exists(library));
}

TEST_F(Player_Failure, ASkinFileItCannotWriteLeavesItUnskinnedWithoutAWord) {
  const std::string program = Build(Variant::Skin, 60000);
  const std::string skin_file = temp + "Ocean.smf";
  Make_Folders(skin_file + "\\");
  Running_Player& p = Run(program);
  const std::string window = std::to_string(reinterpret_cast<std::uintptr_t>(p.Main_Window()));
  ASSERT_TRUE(Within(10s, [&] { return Contains(p.Skin_Trace(), "\tSetWindowSkin\t"); }));
  EXPECT_TRUE(Contains(p.Skin_Trace(), "\tLoadSkinFile\t" + skin_file + "\t=0"));
  EXPECT_TRUE(Contains(p.Skin_Trace(), "\tSetWindowSkin\t" + window + "\tMainFrame\t=0")) << "unskinned";
  EXPECT_FALSE(p.Message_Now().window) << To_Ansi(p.Message_Now().text);
  Close_And_Expect_Clean_End(p);
  EXPECT_TRUE(Folder_Exists(skin_file));
  EXPECT_FALSE(File_Exists(temp + "MagicSkin.dll"));
}

}  // namespace
}  // namespace tivolda::testing
