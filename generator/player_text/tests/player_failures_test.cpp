// What a player does when the machine or someone else lets it down (no
// sound device, no Flash control, a movie the control rejects, a temporary
// file or folder it cannot write, a read-only file, a planted library), what
// it hands to the shell, and two players of one portal at once. The players are built through the generator's real window by
// the compiler of this tree, run under Wine and watched from outside.
#include <winsock2.h>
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

  // The temporary files a player keeps in its own folder.
  std::vector<std::string> Temporary_Files(const std::string& own, Variant variant) const {
    std::vector<std::string> files = {own + "Loading.swf", own + Id() + ".htm", own + Id() + ".swf"};
    if (variant == Variant::Skin) {
      files.push_back(own + "MagicSkin.dll");
      files.push_back(own + "Ocean.smf");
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
  const std::string own = p.Own_Folder_Named(1);
  const std::vector<std::string> loads = Loads_Of(p.Flash_Trace());
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_NE(loads[0].find("LoadMovie\t0\t" + Utf8_Of_Ansi(own + "Loading.swf") + "\t4"), std::string::npos) << loads[0];
  if (GetParam() == Variant::Skin) {
    EXPECT_TRUE(Contains(p.Skin_Trace(), "\tSetWindowSkin\t"));
    EXPECT_TRUE(Contains(p.Skin_Trace(), "\tExitSkinMagicLib\t"));
  }
  for (const std::string& file : Temporary_Files(own, GetParam())) EXPECT_FALSE(File_Exists(file)) << file;
  EXPECT_TRUE(Own_Folders_Left().empty());
}

// A player that cannot make its own folder (a file stands where the
// temporary folder should be) says so before its window opens and ends: it
// has nothing to show, and writes nothing.
TEST_P(Player_Failure_Both, WithoutAFolderOfItsOwnItSaysItCannotWriteAndEnds) {
  const std::string program = Build(GetParam(), 1000);
  const std::string blocked = temp + "blocked";
  Write_File(blocked, "a file, not a folder");
  Running_Player& p = Start_Player(program, {{L"TEMP", From_Ansi(blocked)}, {L"TMP", From_Ansi(blocked)}});
  const Player_Message failure = p.Wait_For_Message(20s);
  EXPECT_EQ(failure.title, L"失败");
  EXPECT_EQ(failure.text, L"无法写入临时文件!");
  EXPECT_FALSE(Has_Main_Window(p));
  ASSERT_TRUE(p.Answer(failure, IDOK));
  EXPECT_EQ(p.Wait_For_Exit(), 0u);
  EXPECT_TRUE(p.Flash_Trace().empty()) << "no movie loaded";
  EXPECT_EQ(Files_In(temp), std::set<std::string>{"blocked"});
  EXPECT_TRUE(Own_Folders_Left().empty());
}

// The game, written only at the switch, cannot be written when something
// took its place in the player's folder meanwhile (a folder of its name):
// the player says so and ends after that event, leaving only what it did
// not make.
TEST_P(Player_Failure_Both, AGameItCannotWriteAtTheSwitchIsReportedAndEndsThePlayer) {
  Running_Player& p = Run(Build(GetParam(), 3000));
  const std::string own = p.Own_Folder();
  ASSERT_FALSE(own.empty());
  ASSERT_TRUE(Within(10s, [&] { return Loads_Of(p.Flash_Trace()).size() == 1; }));
  const std::string blocked = own + Id() + ".swf";
  Make_Folders(blocked + "\\");
  ASSERT_TRUE(Folder_Exists(blocked));
  const Player_Message failure = p.Wait_For_Message(20s);
  EXPECT_EQ(failure.title, L"失败");
  EXPECT_EQ(failure.text, L"无法写入临时文件!");
  ASSERT_TRUE(p.Answer(failure, IDOK));
  const Player_Message rejected = p.Wait_For_Message(10s);
  EXPECT_EQ(rejected.title, L"Error");
  EXPECT_EQ(rejected.text, L"The Flash can't be loaded (" + From_Ansi(blocked) + L")");
  ASSERT_TRUE(p.Answer(rejected, IDOK));
  const std::vector<std::string> loads = Loads_Of(p.Flash_Trace());
  ASSERT_FALSE(loads.empty());
  EXPECT_NE(loads.back().find("LoadMovie\t0\t" + Utf8_Of_Ansi(blocked) + "\t0"), std::string::npos) << loads.back();
  EXPECT_EQ(p.Wait_For_Exit(), 0u) << "the player ends after the event that reported it";
  EXPECT_FALSE(p.Message_Now().window) << To_Ansi(p.Message_Now().text);
  for (const std::string& file : Temporary_Files(own, GetParam())) EXPECT_FALSE(File_Exists(file)) << file;
  EXPECT_TRUE(Folder_Exists(blocked)) << "what it did not make stays";
  RemoveDirectoryW(From_Ansi(blocked).c_str());
  RemoveDirectoryW(From_Ansi(own).c_str());
}

// Two players of one portal at once (the same advertisement's name, the
// same skin library's name): each keeps its files in its own folder, so the
// first one's end leaves the second one's files, and the second reloads its
// movie as before.
TEST_P(Player_Failure_Both, TwoPlayersAtOnceKeepTheirOwnFiles) {
  const std::string program = Build(GetParam(), 1000);
  Running_Player& first = Run(program);
  ASSERT_TRUE(Within(15s, [&] { return Loads_Of(first.Flash_Trace()).size() >= 2; }));
  Running_Player& second = Run(program);
  ASSERT_TRUE(Within(15s, [&] { return Loads_Of(second.Flash_Trace()).size() >= 2; }));
  const std::string first_own = first.Own_Folder(), second_own = second.Own_Folder();
  ASSERT_FALSE(first_own.empty());
  ASSERT_FALSE(second_own.empty());
  ASSERT_NE(first_own, second_own);
  EXPECT_EQ(Own_Folders_Left().size(), 2u);
  if (GetParam() == Variant::Skin) {
    for (Running_Player* p : {&first, &second}) {
      const std::string window = std::to_string(reinterpret_cast<std::uintptr_t>(p->Main_Window()));
      EXPECT_TRUE(Within(10s, [&] { return Contains(p->Skin_Trace(), "\tSetWindowSkin\t" + window + "\tMainFrame\t=1"); }))
          << "each window is skinned";
      EXPECT_TRUE(Contains(p->Skin_Trace(), "\tLoadSkinFile\t" + p->Own_Folder() + "Ocean.smf\t=1"));
    }
  }

  Close_And_Expect_Clean_End(first);
  EXPECT_FALSE(Folder_Exists(first_own));
  for (const std::string& file : Temporary_Files(second_own, GetParam())) EXPECT_TRUE(File_Exists(file)) << file;
  const std::size_t loaded = Loads_Of(second.Flash_Trace()).size();
  second.Click_Gadget(Button_Reload);
  const std::size_t reloads = GetParam() == Variant::Skin ? 2 : 1;
  ASSERT_TRUE(Within(10s, [&] { return Loads_Of(second.Flash_Trace()).size() >= loaded + reloads; }));
  Sleep(300);
  EXPECT_NE(Loads_Of(second.Flash_Trace()).back().find(Utf8_Of_Ansi(second_own + Id() + ".swf") + "\t4"),
            std::string::npos)
      << Loads_Of(second.Flash_Trace()).back();
  EXPECT_FALSE(second.Message_Now().window) << To_Ansi(second.Message_Now().text);
  Close_And_Expect_Clean_End(second);
  EXPECT_TRUE(Own_Folders_Left().empty());
  EXPECT_TRUE(Files_In(temp).empty());
}

// A file of its own that turned read-only (by the user, a copy tool, a
// scanner) is deleted all the same, and so is its folder.
TEST_P(Player_Failure_Both, ItsOwnReadOnlyFilesAreDeletedAtTheEnd) {
  Running_Player& p = Run(Build(GetParam(), 1000));
  ASSERT_TRUE(Within(15s, [&] { return Loads_Of(p.Flash_Trace()).size() >= 2; }));
  const std::string own = p.Own_Folder();
  ASSERT_FALSE(own.empty());
  for (const std::string& file : Temporary_Files(own, GetParam())) {
    ASSERT_TRUE(File_Exists(file)) << file;
    ASSERT_TRUE(SetFileAttributesW(From_Ansi(file).c_str(), FILE_ATTRIBUTE_READONLY)) << file;
  }
  Close_And_Expect_Clean_End(p);
  for (const std::string& file : Temporary_Files(own, GetParam())) EXPECT_FALSE(File_Exists(file)) << file;
  EXPECT_FALSE(Folder_Exists(own));
}

// A temporary folder whose name the ANSI code page cannot hold (a user name
// in another script): the player works there all the same, and the skin
// library, which reads ANSI paths only, is handed its skin file by a path it
// can open (the short form).
TEST_P(Player_Failure_Both, WorksInATemporaryFolderNamedOutsideTheCodePage) {
  const std::string program = Build(GetParam(), 1000);
  const std::wstring folder = From_Ansi(temp) + L"\u0e17\u0e14\u0e2a\u0e2d\u0e1a";  // Thai: no form in code page 936
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  Running_Player& p = Run(program, {{L"TEMP", folder}, {L"TMP", folder}});
  const auto own_folder = [&] {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folder + L"\\Tivolda-" + std::to_wstring(p.Process_Id()) + L"-*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return std::wstring();
    FindClose(search);
    return folder + L"\\" + found.cFileName + L"\\";
  };
  const std::wstring own = own_folder();
  ASSERT_FALSE(own.empty());
  ASSERT_TRUE(Within(15s, [&] { return Loads_Of(p.Flash_Trace()).size() >= 2; }));
  const std::vector<std::string> loads = Loads_Of(p.Flash_Trace());
  EXPECT_NE(loads[0].find("LoadMovie\t0\t" + Utf8(own + L"Loading.swf") + "\t4"), std::string::npos) << loads[0];
  EXPECT_NE(loads[1].find("LoadMovie\t0\t" + Utf8(own + From_Ansi(Id()) + L".swf") + "\t4"), std::string::npos)
      << loads[1];
  if (GetParam() == Variant::Skin) {
    const std::string window = std::to_string(reinterpret_cast<std::uintptr_t>(p.Main_Window()));
    EXPECT_TRUE(Within(10s, [&] { return Contains(p.Skin_Trace(), "\tSetWindowSkin\t" + window + "\tMainFrame\t=1"); }))
        << ::testing::PrintToString(p.Skin_Trace());
    EXPECT_TRUE(Contains(p.Skin_Trace(), "Ocean.smf\t=1")) << "the skin file is read";
    EXPECT_FALSE(Contains(p.Skin_Trace(), "?")) << ::testing::PrintToString(p.Skin_Trace());
  }
  EXPECT_FALSE(p.Message_Now().window) << To_Ansi(p.Message_Now().text);
  Close_And_Expect_Clean_End(p);
  EXPECT_EQ(GetFileAttributesW(own.c_str()), INVALID_FILE_ATTRIBUTES) << "its folder goes with its files";
  EXPECT_TRUE(RemoveDirectoryW(folder.c_str())) << "nothing else is left there";
}

// Portal addresses that cannot be reached: host names that do not resolve,
// and a server on this machine that never takes the connection. The window
// answers from the moment it is shown, waiting on no look-up and no
// connection, and the close question comes at once.
TEST_P(Player_Failure_Both, UnreachablePortalAddressesNeverHoldUpTheWindow) {
  WSADATA winsock;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &winsock), 0);
  // A listener whose backlog is full: further connections hang unanswered.
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  std::vector<SOCKET> waiting;
  for (int i = 0; i < 4; ++i) {
    waiting.push_back(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    u_long non_blocking = 1;
    ioctlsocket(waiting.back(), FIONBIO, &non_blocking);
    connect(waiting.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  const std::wstring held = L"http://127.0.0.1:" + std::to_wstring(ntohs(address.sin_port));
  for (const std::wstring& portal : {std::wstring(L"http://portal.invalid"), held}) {
    SCOPED_TRACE(To_Ansi(portal));
    Player_Build build;
    build.variant = GetParam();
    build.portal = portal;
    build.home_page = portal + L"/";
    Running_Player& p = Start_Player(Build(build));
    ASSERT_TRUE(p.Main_Window());
    // Asked every 50 ms for five seconds from its showing, it answers within
    // a second each time, its gadgets being made meanwhile.
    const DWORD start = GetTickCount();
    DWORD slowest = 0;
    while (GetTickCount() - start < 5000) {
      DWORD_PTR answer = 0;
      const DWORD asked = GetTickCount();
      if (SendMessageTimeoutW(p.Main_Window(), WM_NULL, 0, 0, SMTO_NORMAL, 1000, &answer) == 0) slowest = 1000;
      slowest = std::max(slowest, GetTickCount() - asked);
      Sleep(50);
    }
    EXPECT_LT(slowest, 1000u) << "the window did not answer for " << slowest << " ms";
    EXPECT_EQ(To_Ansi(tryout::Text_Of(p.Gadget(Web_Discuss))), To_Ansi(portal) + "/discuss.asp?FlashID=" + Id());
    const DWORD asked = GetTickCount();
    p.Close_Window();
    const Player_Message question = p.Wait_For_Message(5s);
    EXPECT_LT(GetTickCount() - asked, 1000u);
    EXPECT_EQ(question.title, L"询问");
    ASSERT_TRUE(p.Answer(question, IDYES));
    EXPECT_EQ(p.Wait_For_Exit(), 0u);
    players.clear();
  }
  for (const SOCKET s : waiting) closesocket(s);
  closesocket(listener);
  WSACleanup();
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
  const std::string own = p.Own_Folder();
  ASSERT_FALSE(own.empty());
  ASSERT_TRUE(Within(10s, [&] { return p.Gadget(Button_Reload) != nullptr; })) << "every other gadget is still built";
  EXPECT_TRUE(p.Gadget(Web_Discuss));
  Sleep(3000);  // three times the wait
  EXPECT_FALSE(p.Message_Now().window) << To_Ansi(p.Message_Now().text);
  EXPECT_TRUE(tryout::Descendants_Of(p.Gadget(Frame3D_Main)).empty()) << "no control in the frame";
  EXPECT_TRUE(p.Flash_Trace().empty()) << "no movie loaded";
  EXPECT_FALSE(File_Exists(own + Id() + ".swf")) << "no switch timer";
  // Reload has no control to restart.
  p.Click_Gadget(Button_Reload);
  Sleep(1000);
  EXPECT_FALSE(p.Message_Now().window) << To_Ansi(p.Message_Now().text);
  EXPECT_FALSE(File_Exists(own + Id() + ".swf"));
  Close_And_Expect_Clean_End(p);
  for (const std::string& file : Temporary_Files(own, Variant::Plain)) EXPECT_FALSE(File_Exists(file)) << file;
  EXPECT_FALSE(Folder_Exists(own));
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
  const std::string own = p.Own_Folder();
  const std::string shown = own + Ansi(L"广告.swf");
  const Player_Message rejected = p.Wait_For_Message(15s);
  EXPECT_EQ(rejected.title, L"Error");
  EXPECT_EQ(rejected.text, L"The Flash can't be loaded (" + From_Ansi(shown) + L")");
  EXPECT_FALSE(tryout::Descendants_Of(p.Gadget(Frame3D_Main)).empty()) << "the control is in the frame";
  ASSERT_TRUE(p.Answer(rejected, IDOK));
  // The game still comes at its time, and the control takes it.
  ASSERT_TRUE(Within(15s, [&] { return Loads_Of(p.Flash_Trace()).size() >= 2; }));
  const std::vector<std::string> loads = Loads_Of(p.Flash_Trace());
  EXPECT_NE(loads[0].find("LoadMovie\t0\t" + Utf8_Of_Ansi(shown) + "\t0"), std::string::npos) << loads[0];
  EXPECT_NE(loads[1].find("LoadMovie\t0\t" + Utf8_Of_Ansi(own + Id() + ".swf") + "\t4"), std::string::npos)
      << loads[1];
  Sleep(300);
  EXPECT_FALSE(p.Message_Now().window) << To_Ansi(p.Message_Now().text);
  Close_And_Expect_Clean_End(p);
  EXPECT_FALSE(File_Exists(shown));
  EXPECT_FALSE(Folder_Exists(own));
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

// A skin library or skin file that the player cannot write (a name the
// file system refuses, as a full disk or a scanner would refuse the write)
// is never loaded from that place: the window stays unskinned, without a
// word, and the rest of its files go at the end.
TEST_F(Player_Failure, ASkinFileItCannotWriteIsNotLoadedAndLeavesItUnskinnedWithoutAWord) {
  struct Case {
    const char* what;
    std::string piece, replacement;
  };
  const Case cases[] = {
      {"library", "Temp_Dir$ + \"MagicSkin.dll\"", "Temp_Dir$ + \"Magic|Skin.dll\""},
      {"skin file", "Skin_File$ = \"Ocean.smf\"", "Skin_File$ = \"Ocean|.smf\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Player_Build build;
    build.variant = Variant::Skin;
    Running_Player& p = Run(Build_Edited(build, {{c.piece, c.replacement}}));
    const std::string own = p.Own_Folder();
    ASSERT_TRUE(Within(10s, [&] { return !Loads_Of(p.Flash_Trace()).empty(); }));
    Sleep(500);
    EXPECT_TRUE(p.Skin_Trace().empty()) << "no skin call: " << ::testing::PrintToString(p.Skin_Trace());
    EXPECT_FALSE(p.Message_Now().window) << To_Ansi(p.Message_Now().text);
    Close_And_Expect_Clean_End(p);
    EXPECT_FALSE(Folder_Exists(own));
    players.clear();
  }
}

// A library someone else put where a player keeps its skin library, read-only
// and held open so that it cannot be written over: beside the player's
// folder (where players kept their files before) and in a folder of the
// name the player would take first (as an earlier run could leave one). The
// player takes a folder of its own and loads only the library it wrote;
// what it did not make stays untouched.
TEST_F(Player_Failure, APlantedLibraryIsNeverLoaded) {
  const std::string program = Build(Variant::Skin, 60000);
  const std::string planted_log = scratch.Path() + "planted.txt";
  const std::string planted = Read_File(Windows_Path(TIVOLDA_PLANTED_LIBRARY));
  ASSERT_FALSE(planted.empty());
  Running_Player& p = Start_Player(program, {{L"TIVOLDA_PLANTED_LOG", From_Ansi(planted_log)}}, true);
  const std::string first_choice = p.Own_Folder_Named(1);
  Make_Folders(first_choice);
  std::vector<Unique_Handle> held;
  for (const std::string& folder : {temp, first_choice}) {
    for (const char* name : {"MagicSkin.dll", "Ocean.smf"}) {
      const std::string file = folder + name;
      Write_File(file, std::string(name) == "Ocean.smf" ? "a planted skin" : planted);
      SetFileAttributesW(From_Ansi(file).c_str(), FILE_ATTRIBUTE_READONLY);
      held.emplace_back(CreateFileW(From_Ansi(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
      ASSERT_TRUE(held.back()) << file;
    }
  }
  p.Resume();
  ASSERT_TRUE(p.Main_Window());
  const std::string window = std::to_string(reinterpret_cast<std::uintptr_t>(p.Main_Window()));
  EXPECT_TRUE(Within(15s, [&] { return Contains(p.Skin_Trace(), "\tSetWindowSkin\t" + window + "\tMainFrame\t=1"); }))
      << "skinned by the library it wrote";
  const std::string own = p.Own_Folder();
  EXPECT_EQ(own, p.Own_Folder_Named(2)) << "the folder that was there is not taken";
  EXPECT_TRUE(Contains(p.Skin_Trace(), "\tLoadSkinFile\t" + own + "Ocean.smf\t=1"));
  Close_And_Expect_Clean_End(p);
  EXPECT_FALSE(File_Exists(planted_log)) << "the planted library ran: " << Read_File(planted_log);
  EXPECT_FALSE(Folder_Exists(own));
  for (const std::string& folder : {temp, first_choice})
    for (const char* name : {"MagicSkin.dll", "Ocean.smf"}) EXPECT_TRUE(File_Exists(folder + name)) << folder + name;
  held.clear();
  for (const std::string& folder : {temp, first_choice})
    for (const char* name : {"MagicSkin.dll", "Ocean.smf"}) {
      SetFileAttributesW(From_Ansi(folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(From_Ansi(folder + name).c_str());
    }
  RemoveDirectoryW(From_Ansi(first_choice).c_str());
}

}  // namespace
}  // namespace tivolda::testing
