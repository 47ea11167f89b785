// The players' skin library, called as the player's skin variant calls it:
// by name, stdcall, ANSI texts, from a copy named MagicSkin.dll in a
// temporary folder; the window's caption and frame read back from the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ansi_text.hpp"
#include "call_trace.hpp"
#include "skin_test_support.hpp"
#include "temp_folder.hpp"

namespace tivolda::skins::testing {
namespace {

using Init_Export = BOOL(WINAPI*)(HWND, const char*, const char*, INT_PTR);
using Load_Export = BOOL(WINAPI*)(const char*);
using Set_Export = BOOL(WINAPI*)(HWND, const char*);
using Exit_Export = BOOL(WINAPI*)();

template <typename Export>
Export Find_Export(HMODULE library, const char* name) {
  const FARPROC found = GetProcAddress(library, name);
  Export typed = nullptr;
  static_assert(sizeof typed == sizeof found, "function pointers of one size");
  std::memcpy(&typed, &found, sizeof typed);
  return typed;
}

constexpr COLORREF kOceanCaption = RGB(0x1E, 0x5A, 0xA8);
constexpr COLORREF kOceanInactive = RGB(0x4F, 0x78, 0xB0);
constexpr COLORREF kOceanFrame = RGB(0x12, 0x3A, 0x7A);

std::vector<std::vector<std::string>> Trace_Lines(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) {
    EXPECT_FALSE(line.empty() || line.back() != '\r') << "lines end in CR LF";
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    lines.push_back(fields);
  }
  return lines;
}

class Player_Library : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = To_Ansi(temp_.Path());
    library_path = folder_ + "\\MagicSkin.dll";
    skin_file = folder_ + "\\Ocean.smf";
    trace_file = folder_ + "\\skin-trace.txt";
    ASSERT_TRUE(CopyFileA(Windows_Path(PLAYER_SKIN_LIBRARY).c_str(), library_path.c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(Windows_Path(SKIN_SOURCE_FOLDER "/Ocean.smf").c_str(), skin_file.c_str(), FALSE));
    SetEnvironmentVariableA(kTraceVariable, trace_file.c_str());
    window = Open_Test_Window(L"Tivolda - 皮肤", 10, 600, 200);
    ASSERT_TRUE(window);
    own_procedure = GetWindowLongPtrW(window, GWLP_WNDPROC);
  }
  void TearDown() override {
    if (library) FreeLibrary(library);
    if (window) DestroyWindow(window);
    SetEnvironmentVariableA(kTraceVariable, nullptr);
    Pump_For(10);
  }

  // The player's start: open the library, InitSkinMagicLib, LoadSkinFile;
  // then SetWindowSkin once its buttons are made.
  void Start_As_The_Player(const std::string& skin) {
    library = LoadLibraryA(library_path.c_str());
    ASSERT_TRUE(library);
    init = Find_Export<Init_Export>(library, "InitSkinMagicLib");
    load = Find_Export<Load_Export>(library, "LoadSkinFile");
    set = Find_Export<Set_Export>(library, "SetWindowSkin");
    exit = Find_Export<Exit_Export>(library, "ExitSkinMagicLib");
    ASSERT_TRUE(init && load && set && exit);
    init_result = init(window, "", "", 0);
    load_result = load(skin.c_str());
    set_result = set(window, "MainFrame");
    Pump_For(150);
  }

  COLORREF Caption() const { return Screen_Colour(window, Caption_Point(window)); }
  bool Caption_After_Activation(BOOL active, COLORREF expected) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      SendMessageW(window, WM_NCACTIVATE, active, 0);
      Pump_For(100);
      if (Caption() == expected) return true;
    }
    return false;
  }
  COLORREF Frame() const { return Screen_Colour(window, Frame_Point(window)); }

  tivolda::testing::Temp_Folder temp_;
  std::string folder_, library_path, skin_file, trace_file;
  HWND window = nullptr;
  HMODULE library = nullptr;
  Init_Export init = nullptr;
  Load_Export load = nullptr;
  Set_Export set = nullptr;
  Exit_Export exit = nullptr;
  BOOL init_result = FALSE, load_result = FALSE, set_result = FALSE;
  LONG_PTR own_procedure = 0;
};

TEST_F(Player_Library, SkinsTheWindowsCaptionAndFrameUntilExit) {
  ASSERT_FALSE(Is_Caption_Of(Caption(), kOceanCaption, kOceanInactive));
  Start_As_The_Player(skin_file);
  EXPECT_TRUE(init_result);
  EXPECT_TRUE(load_result);
  EXPECT_TRUE(set_result);
  EXPECT_TRUE(Is_Caption_Of(Caption(), kOceanCaption, kOceanInactive));
  EXPECT_EQ(Frame(), kOceanFrame);

  // The caption follows the activation as the system tells it (again when
  // another program on the display changed it meanwhile).
  EXPECT_TRUE(Caption_After_Activation(FALSE, kOceanInactive));
  EXPECT_TRUE(Caption_After_Activation(TRUE, kOceanCaption));

  EXPECT_TRUE(exit());
  Pump_For(150);
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), own_procedure);
  EXPECT_FALSE(Is_Caption_Of(Caption(), kOceanCaption, kOceanInactive));
}

TEST_F(Player_Library, TheSkinStaysThroughResizeAndTitleChange) {
  Start_As_The_Player(skin_file);
  SetWindowPos(window, nullptr, 0, 0, 700, 220, SWP_NOMOVE | SWP_NOZORDER);
  Pump_For(100);
  EXPECT_TRUE(Is_Caption_Of(Caption(), kOceanCaption, kOceanInactive));
  EXPECT_EQ(Frame(), kOceanFrame);
  SetWindowTextW(window, L"另一个标题");
  Pump_For(100);
  EXPECT_TRUE(Is_Caption_Of(Caption(), kOceanCaption, kOceanInactive));
  ShowWindow(window, SW_MINIMIZE);
  Pump_For(100);
  ShowWindow(window, SW_RESTORE);
  Pump_For(150);
  EXPECT_TRUE(Is_Caption_Of(Caption(), kOceanCaption, kOceanInactive));
  EXPECT_EQ(Frame(), kOceanFrame);
}

TEST_F(Player_Library, TheTraceNamesEveryCallInOrderWithItsArguments) {
  Start_As_The_Player(skin_file);
  exit();
  const auto lines = Trace_Lines(Read_File(trace_file));
  ASSERT_EQ(lines.size(), 4u);
  const std::string handle = std::to_string(reinterpret_cast<std::uintptr_t>(window));
  const std::vector<std::vector<std::string>> expected = {
      {"InitSkinMagicLib", handle, "", "", "0", "=1"},
      {"LoadSkinFile", skin_file, "=1"},
      {"SetWindowSkin", handle, "MainFrame", "=1"},
      {"ExitSkinMagicLib", "=1"},
  };
  unsigned long previous = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ASSERT_FALSE(lines[i].empty());
    const unsigned long time = std::stoul(lines[i][0]);
    EXPECT_GE(time, previous);
    previous = time;
    EXPECT_EQ(std::vector<std::string>(lines[i].begin() + 1, lines[i].end()), expected[i]) << "line " << i;
  }
}

TEST_F(Player_Library, NothingIsTracedWithoutTheVariable) {
  SetEnvironmentVariableA(kTraceVariable, nullptr);
  Start_As_The_Player(skin_file);
  exit();
  EXPECT_EQ(GetFileAttributesA(trace_file.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Player_Library, ASkinFileThatCannotBeReadLeavesTheWindowPlain) {
  const std::string foreign = folder_ + "\\Foreign.smf";
  ASSERT_TRUE(Write_File(foreign, "MZ\x90 not one of our skins"));
  for (const std::string& skin : {foreign, folder_ + "\\Missing.smf"}) {
    Start_As_The_Player(skin);
    EXPECT_TRUE(init_result);
    EXPECT_FALSE(load_result) << skin;
    EXPECT_FALSE(set_result) << skin;
    EXPECT_FALSE(Is_Caption_Of(Caption(), kOceanCaption, kOceanInactive)) << skin;
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), own_procedure);
    exit();
    FreeLibrary(library);
    library = nullptr;
  }
  // A style the skin has no section for, and calls out of order.
  Start_As_The_Player(skin_file);
  EXPECT_FALSE(set(window, "Dialog"));
  exit();
  EXPECT_FALSE(load(skin_file.c_str()));
  EXPECT_FALSE(set(window, "MainFrame"));
}

TEST_F(Player_Library, ALibraryThatCannotBeLoadedMeansAPlainWindow) {
  // What the player writes when the block holds no library; it opens nothing
  // and makes no skin call.
  const std::string broken = folder_ + "\\Broken\\MagicSkin.dll";
  CreateDirectoryA((folder_ + "\\Broken").c_str(), nullptr);
  ASSERT_TRUE(Write_File(broken, "not a library"));
  EXPECT_EQ(LoadLibraryA(broken.c_str()), nullptr);
  Pump_For(50);
  EXPECT_FALSE(Is_Caption_Of(Caption(), kOceanCaption, kOceanInactive));
  EXPECT_EQ(GetFileAttributesA(trace_file.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Player_Library, UnloadedWithoutExitItGivesTheWindowItsProcedureBack) {
  Start_As_The_Player(skin_file);
  ASSERT_TRUE(Is_Caption_Of(Caption(), kOceanCaption, kOceanInactive));
  FreeLibrary(library);
  library = nullptr;
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), own_procedure);
  RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  Pump_For(100);
  EXPECT_FALSE(Is_Caption_Of(Caption(), kOceanCaption, kOceanInactive));
}

}  // namespace
}  // namespace tivolda::skins::testing
