// Both variants of the player that the generator's writer makes, compiled
// by this tree's compiler: through a build batch file with the version
// script the generator writes (the version resource and the icon read
// back), and run under Wine without any Flash control: the window, its
// seventeen gadgets where the size rule puts them, the temporary files, the
// close question, and the start without a sound device.
#include "ansi_text.hpp"
#include "example_player_settings.hpp"
#include "player_source.hpp"
#include "version_script.hpp"
#include "wine_process.hpp"

#include <gtest/gtest.h>
#include <shellapi.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace pbc {
namespace {

using namespace pbc::testing;
using tivolda::From_Ansi;
using tivolda::To_Ansi;

// A gadget's place in its parent's client area.
struct Place {
  int x, y, width, height;
  bool operator==(const Place& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

std::ostream& operator<<(std::ostream& out, const Place& p) {
  return out << p.x << "," << p.y << " " << p.width << "x" << p.height;
}

Place Place_Of(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

BOOL CALLBACK Collect_Child(HWND w, LPARAM p) {
  auto* found = reinterpret_cast<std::map<int, HWND>*>(p);
  const int id = GetDlgCtrlID(w);
  if (id >= 3 && id <= 19 && found->count(id) == 0) found->emplace(id, w);
  return TRUE;
}

// The gadgets of the window by their numbers (their control ids).
std::map<int, HWND> Gadgets(HWND window) {
  std::map<int, HWND> found;
  EnumChildWindows(window, Collect_Child, reinterpret_cast<LPARAM>(&found));
  return found;
}

const char kTitle[] = "\xCB\xB9\xC5\xB5\xBF\xCB\xCC\xA8\xC7\xF2";  // 斯诺克台球

// The generator's own player source and version script, both variants,
// through a build batch file in a folder whose name holds blanks, '&', '%'
// and Chinese.
TEST(Player_Compile, BothVariantsOfThePlayerCompile) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"pbc test & 100% \u6e38\u620f\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring media = folder + L"media\\";
  CreateDirectoryW(media.c_str(), nullptr);
  for (const wchar_t* f : {L"click.wav", L"logo.jpg", L"game.swf", L"Loading.swf", L"intro.htm", L"MagicSkin.dll", L"MacOS.smf"})
    Write_File(media + f, "bytes of " + To_Ansi(f));
  const std::string m = To_Ansi(media);
  for (bool skin : {false, true}) {
    tivolda::Player_Settings s = Example_Player_Settings(m, skin);
    s.ad_flash_file = m + "Loading.swf";
    s.click_sound_file = m + "click.wav";
    s.logo_file = m + "logo.jpg";
    const std::string title = std::string(kTitle) + " \"2\" \\";
    const tivolda::Player_Game game{m + "game.swf", title, m + "intro.htm"};
    const tivolda::Generated_Text source = tivolda::Player_Source_Text(s, game);
    const tivolda::Generated_Text script = tivolda::Version_Script_Text(title, "2,0,0,0", "Tivolda(http://www.x.com)");
    ASSERT_FALSE(source.refusal || script.refusal);
    const std::wstring name = skin ? L"player_skin" : L"player_plain";
    const std::string log = Compile_Through_Batch(folder, name, source.text, script.text);
    EXPECT_NE(log.find("- Program created successfully."), std::string::npos) << log;
    const std::wstring exe = folder + name + L".exe";
    EXPECT_EQ(Version_String(exe, L"ProductName"), From_Ansi(title));
    EXPECT_EQ(Version_String(exe, L"CompanyName"), L"Tivolda(http://www.x.com)");
    EXPECT_EQ(Version_String(exe, L"FileVersion"), L"2,0,0,0");
    EXPECT_EQ(ExtractIconExW(exe.c_str(), -1, nullptr, nullptr, 0), 1u);
  }
}

// The players run without a Flash control: should this tree's control be
// registered in the bench, it is unregistered first (the test holds the
// control's resource lock).
void Unregister_Flash_Control() {
  const std::wstring control = Windows_Path(std::string(PBC_DIST) + "/Pelidrome/Components/TivoldaFlash.ocx");
  if (!Exists(control)) return;
  HMODULE dll = LoadLibraryW(control.c_str());
  if (dll == nullptr) return;
  using Unregister = HRESULT(STDAPICALLTYPE*)();
  if (auto unregister = reinterpret_cast<Unregister>(reinterpret_cast<void*>(GetProcAddress(dll, "DllUnregisterServer"))))
    unregister();
  FreeLibrary(dll);
}

class Player_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Unregister_Flash_Control();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    temp_ = temp;
    folder_ = temp_ + L"pbc player \u6e38\u620f\\";
    CreateDirectoryW(folder_.c_str(), nullptr);
    for (const wchar_t* f : {L"Logo.jpg", L"Click.wav", L"Loading.swf"})
      ASSERT_TRUE(CopyFileW(Windows_Path(std::string(PBC_PLAYER_MEDIA) + "/" + To_Ansi(f)).c_str(),
                            (folder_ + f).c_str(), FALSE));
    Write_File(folder_ + L"snooker.swf", "FWS game bytes");
    Write_File(folder_ + L"snooker.htm", "<html>how to play</html>");
    Write_File(folder_ + L"MagicSkin.dll", "not a library");
    Write_File(folder_ + L"MacOS.smf", "skin bytes");
  }

  // Writes the variant's source with the generator's writer and compiles it.
  std::wstring Build(bool skin) {
    const std::string m = To_Ansi(folder_);
    tivolda::Player_Settings s = Example_Player_Settings(m, skin);
    s.ad_flash_file = m + "Loading.swf";
    s.click_sound_file = m + "Click.wav";
    s.logo_file = m + "Logo.jpg";
    const tivolda::Player_Game game{m + "snooker.swf", kTitle, m + "snooker.htm"};
    const tivolda::Generated_Text source = tivolda::Player_Source_Text(s, game);
    EXPECT_FALSE(source.refusal);
    const std::wstring name = skin ? L"player_skin" : L"player_plain";
    const std::string log = Compile(folder_, name, source.text);
    EXPECT_NE(log.find("- Program created successfully."), std::string::npos) << log;
    return folder_ + name + L".exe";
  }

  // The folder of its own that the running player made in the temporary
  // folder, ending with "\\"; empty when there is none.
  std::wstring Own_Folder(const Running_Program& player) const {
    const std::wstring pattern = temp_ + L"Tivolda-" + std::to_wstring(player.id()) + L"-*";
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return {};
    FindClose(search);
    return temp_ + found.cFileName + L"\\";
  }

  static std::vector<std::wstring> Temporary_Files(const std::wstring& own, bool skin) {
    std::vector<std::wstring> files = {own + L"Loading.swf", own + L"snooker.htm"};
    if (skin) {
      files.push_back(own + L"MagicSkin.dll");
      files.push_back(own + L"MacOS.smf");
    }
    return files;
  }

  static bool Has_Sound_Device() { return std::getenv("ALSA_CONFIG_PATH") != nullptr; }

  std::wstring temp_, folder_;
};

TEST_F(Player_Test, BothVariantsShowTheirWindowAnswerTheButtonsAndCloseOnlyWhenConfirmed) {
  if (!Has_Sound_Device()) GTEST_SKIP() << "needs the bench's sound device";
  for (bool skin : {false, true}) {
    SCOPED_TRACE(skin ? "skin" : "plain");
    const std::wstring exe = Build(skin);
    Running_Program player(L"\"" + exe + L"\"", folder_);
    const std::wstring title = From_Ansi(std::string("Tivolda - ") + kTitle);
    HWND window = player.Find_Window(title);
    ASSERT_NE(window, nullptr) << "no window";
    // Until the gadgets are made and the first size event has laid them
    // out: #Web_AD is the last one its handler places.
    for (int i = 0; i < 300; ++i, Sleep(50)) {
      const std::map<int, HWND> made = Gadgets(window);
      if (made.size() == 17 && Place_Of(made.at(12)) == (Place{770, 0, 154, 548})) break;
    }

    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 924);
    EXPECT_EQ(client.bottom, 550);
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_LE(std::abs((outer.left + outer.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
    EXPECT_LE(std::abs((outer.top + outer.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1);

    // The size rule for a 924 by 550 client area.
    const std::map<int, Place> expected = {
        {3, {202, 0, 568, 422}},   {4, {202, 0, 568, 422}},  {5, {202, 0, 568, 422}},
        {7, {1, 212, 197, 336}},   {8, {202, 422, 568, 124}}, {9, {31, 76, 135, 30}},
        {10, {31, 110, 135, 30}},  {11, {31, 144, 135, 30}},  {12, {770, 0, 154, 548}},
        {13, {4, 4, 186, 305}},    {14, {4, 4, 186, 305}},    {15, {29, 178, 27, 27}},
        {16, {57, 178, 27, 27}},   {17, {85, 178, 27, 27}},   {18, {113, 178, 27, 27}},
        {19, {141, 178, 27, 27}},
    };
    const std::map<int, HWND> gadgets = Gadgets(window);
    EXPECT_EQ(gadgets.size(), 17u);
    for (const auto& [id, place] : expected) {
      auto it = gadgets.find(id);
      if (it == gadgets.end()) {
        ADD_FAILURE() << "no gadget " << id;
        continue;
      }
      EXPECT_EQ(Place_Of(it->second), place) << "gadget " << id;
    }
    // The logo at the corner, the size of its picture.
    if (gadgets.count(6)) {
      const Place logo = Place_Of(gadgets.at(6));
      EXPECT_EQ(logo.x, 0);
      EXPECT_EQ(logo.y, 0);
      EXPECT_GT(logo.width, 0);
    }
    EXPECT_FALSE(IsWindowVisible(gadgets.count(4) ? gadgets.at(4) : nullptr));
    EXPECT_FALSE(IsWindowVisible(gadgets.count(5) ? gadgets.at(5) : nullptr));

    const std::wstring own = Own_Folder(player);
    ASSERT_FALSE(own.empty()) << "no folder of its own in the temporary folder";
    for (const std::wstring& f : Temporary_Files(own, skin)) EXPECT_TRUE(Exists(f)) << To_Ansi(f);

    // The three page buttons show the newest games, the hottest, the game.
    // Each step waits for its outcome: the bench's other programs may be slow.
    auto click = [&](int id) { PostMessageW(gadgets.at(id), BM_CLICK, 0, 0); };
    auto visible = [&](int id) { return IsWindowVisible(gadgets.at(id)) != FALSE; };
    auto eventually = [](const std::function<bool()>& done) {
      for (int i = 0; i < 250 && !done(); ++i) Sleep(20);
      return done();
    };
    if (gadgets.size() == 17) {
      click(10);
      EXPECT_TRUE(eventually([&] { return visible(4) && !visible(5) && !visible(3); }));
      click(11);
      EXPECT_TRUE(eventually([&] { return !visible(4) && visible(5) && !visible(3); }));
      click(9);
      EXPECT_TRUE(eventually([&] { return !visible(4) && !visible(5) && visible(3); }));

      // The volume buttons and the reload (no control: nothing to reload) keep it running.
      for (int id : {15, 16, 17, 19}) click(id);
      Sleep(700);
      EXPECT_TRUE(player.Running());
      EXPECT_EQ(player.Find_Window(L"Runtime error", L"#32770", 0), nullptr);

      // Full screen after its hint; Escape brings the window and its gadgets back.
      click(18);
      HWND hint = player.Find_Window(From_Ansi("\xCC\xE1\xCA\xBE"), L"#32770");  // 提示
      ASSERT_NE(hint, nullptr) << "no full-screen hint";
      Press_Button(hint, IDOK);
      auto full_frame = [&] {
        GetClientRect(window, &client);
        return Place_Of(gadgets.at(3)) == (Place{0, 0, client.right, client.bottom});
      };
      EXPECT_TRUE(eventually([&] { return IsZoomed(window) && !visible(9) && visible(3) && full_frame(); }));
      EXPECT_GT(client.right, 924);
      PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
      EXPECT_TRUE(eventually([&] {
        return !IsZoomed(window) && IsWindowVisible(window) && visible(9) &&
               Place_Of(gadgets.at(12)) == expected.at(12) && Place_Of(gadgets.at(3)) == expected.at(3);
      }));
      GetClientRect(window, &client);
      EXPECT_EQ(client.right, 924);
      EXPECT_EQ(client.bottom, 550);
    }

    // No keeps it running; Yes ends it, and the temporary files go.
    const std::wstring question = From_Ansi("\xC4\xFA\xC8\xB7\xB6\xA8\xD2\xAA\xB9\xD8\xB1\xD5\xD3\xCE\xCF\xB7\xC2\xF0 \xA3\xBF");
    const std::wstring asking = From_Ansi("\xD1\xAF\xCE\xCA");  // 询问
    PostMessageW(window, WM_CLOSE, 0, 0);
    HWND box = player.Find_Window(asking, L"#32770");
    ASSERT_NE(box, nullptr) << "no close question";
    EXPECT_EQ(Message_Box_Text(box), question);
    Press_Button(box, IDNO);
    Sleep(700);
    EXPECT_TRUE(player.Running());
    EXPECT_TRUE(IsWindowVisible(window));

    PostMessageW(window, WM_CLOSE, 0, 0);
    box = player.Find_Window(asking, L"#32770");
    ASSERT_NE(box, nullptr) << "no close question the second time";
    Press_Button(box, IDYES);
    EXPECT_EQ(player.Wait(), 0u);
    for (const std::wstring& f : Temporary_Files(own, skin)) EXPECT_FALSE(Exists(f)) << To_Ansi(f);
    EXPECT_FALSE(Exists(own)) << "its own folder goes with its files";
  }
}

// Run once with WINEBENCH_SOUND=0: the message, then the end after the
// first event.
TEST_F(Player_Test, WithoutASoundDeviceThePlayerSaysSoAndEnds) {
  if (Has_Sound_Device()) GTEST_SKIP() << "runs without the bench's sound device";
  const std::wstring exe = Build(false);
  Running_Program player(L"\"" + exe + L"\"", folder_);
  HWND box = player.Find_Window(L"Error", L"#32770");
  ASSERT_NE(box, nullptr) << "no message";
  EXPECT_EQ(Message_Box_Text(box), L"Can't open DirectX or no sound card is available");
  Press_Button(box, IDOK);
  EXPECT_EQ(player.Wait(), 0u);
  EXPECT_TRUE(Own_Folder(player).empty()) << "its own folder goes with its files";
}

}  // namespace
}  // namespace pbc
