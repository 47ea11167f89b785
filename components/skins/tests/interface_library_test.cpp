// The generator's interface skin library: SkinH_Attach_Ex as the generator
// calls it (by full path from the run folder, skin file Res\itunes.she, an
// empty password), on plain windows. The generator's real main window in
// the skin is the generator's own test (skinned_generator_test).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "ansi_text.hpp"
#include "call_trace.hpp"
#include "skin_test_support.hpp"
#include "temp_folder.hpp"

namespace tivolda::skins::testing {
namespace {

using Attach_Export = int(WINAPI*)(const char*, const char*);

class Interface_Library : public ::testing::Test {
 protected:
  void SetUp() override {
    Prepare_Interface_Run_Folder(run_folder_.Path());
    folder_ = To_Ansi(run_folder_.Path());
    trace_file = folder_ + "\\skin-trace.txt";
    SetEnvironmentVariableA(kTraceVariable, trace_file.c_str());
  }
  void TearDown() override {
    if (library) FreeLibrary(library);
    for (HWND window : {first, second, third})
      if (window) DestroyWindow(window);
    SetEnvironmentVariableA(kTraceVariable, nullptr);
    Pump_For(10);
  }
  int Attach(const std::string& skin_file, const char* password) {
    library = LoadLibraryExA((folder_ + "\\SkinH_EL.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    EXPECT_TRUE(library);
    if (!library) return -1;
    const FARPROC found = GetProcAddress(library, "SkinH_Attach_Ex");
    EXPECT_TRUE(found);
    if (!found) return -1;
    Attach_Export attach = nullptr;
    std::memcpy(&attach, &found, sizeof attach);
    const int result = attach(skin_file.c_str(), password);
    Pump_For(150);
    return result;
  }

  tivolda::testing::Temp_Folder run_folder_;
  std::string folder_, trace_file;
  HMODULE library = nullptr;
  HWND first = nullptr, second = nullptr, third = nullptr;
};

TEST_F(Interface_Library, SkinsTheThreadsWindowsOpenNowAndCreatedLaterUntilUnloaded) {
  first = Open_Test_Window(L"已打开", 10);
  ASSERT_FALSE(Is_Caption_Of(Screen_Colour(first, Caption_Point(first)), kSilverCaption, kSilverInactive));
  EXPECT_EQ(Attach(folder_ + "\\Res\\itunes.she", ""), 1);
  EXPECT_TRUE(Is_Caption_Of(Screen_Colour(first, Caption_Point(first)), kSilverCaption, kSilverInactive));
  EXPECT_EQ(Screen_Colour(first, Frame_Point(first)), kSilverFrame);

  second = Open_Test_Window(L"后打开", 430);
  EXPECT_TRUE(Is_Caption_Of(Screen_Colour(second, Caption_Point(second)), kSilverCaption, kSilverInactive));
  // Child windows and windows without a caption keep their own drawing.
  HWND child = CreateWindowExW(0, L"BUTTON", L"child", WS_CHILD | WS_VISIBLE | WS_CAPTION, 10, 10, 100, 60, second,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
  HWND popup = CreateWindowExW(0, L"STATIC", L"popup", WS_POPUP | WS_BORDER, 0, 0, 50, 20, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  EXPECT_EQ(GetPropW(child, kEntryProperty), nullptr);
  EXPECT_EQ(GetPropW(popup, kEntryProperty), nullptr);
  EXPECT_NE(GetPropW(second, kEntryProperty), nullptr);
  DestroyWindow(popup);

  // Unloaded: no hook, no subclass outlives the library.
  FreeLibrary(library);
  library = nullptr;
  DestroyWindow(second);
  second = nullptr;
  SetForegroundWindow(first);
  SetActiveWindow(first);
  RedrawWindow(first, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  Pump_For(150);
  EXPECT_EQ(GetPropW(first, kEntryProperty), nullptr);
  EXPECT_FALSE(Is_Caption_Of(Screen_Colour(first, Caption_Point(first)), kSilverCaption, kSilverInactive));
  third = Open_Test_Window(L"卸载后", 850);
  EXPECT_EQ(GetPropW(third, kEntryProperty), nullptr);
}

TEST_F(Interface_Library, ASkinFileThatCannotBeReadSkinsNothing) {
  first = Open_Test_Window(L"无皮肤", 10);
  ASSERT_TRUE(Write_File(folder_ + "\\Res\\foreign.she", "[Skin]\r\nFormat=1\r\n[MainFrame]\r\nCaption=#000000\r\n"));
  EXPECT_EQ(Attach(folder_ + "\\Res\\missing.she", ""), 0);
  EXPECT_EQ(Attach(folder_ + "\\Res\\foreign.she", "secret"), 0);
  EXPECT_FALSE(Is_Caption_Of(Screen_Colour(first, Caption_Point(first)), kSilverCaption, kSilverInactive));
  EXPECT_EQ(GetPropW(first, kEntryProperty), nullptr);
  second = Open_Test_Window(L"之后", 430);
  EXPECT_EQ(GetPropW(second, kEntryProperty), nullptr);
  // The trace says a password came, never what it was.
  const std::string trace = Read_File(trace_file);
  EXPECT_NE(trace.find("\tSkinH_Attach_Ex\t" + folder_ + "\\Res\\missing.she\t(none)\t=0\r\n"), std::string::npos)
      << trace;
  EXPECT_NE(trace.find("\tSkinH_Attach_Ex\t" + folder_ + "\\Res\\foreign.she\t(password)\t=0\r\n"),
            std::string::npos)
      << trace;
  EXPECT_EQ(trace.find("secret"), std::string::npos);
}

TEST_F(Interface_Library, MessageBoxesOpenedLaterAreSkinned) {
  first = Open_Test_Window(L"主窗口", 10);
  ASSERT_EQ(Attach(folder_ + "\\Res\\itunes.she", ""), 1);
  // A watcher looks at the box while it is up (the box's own loop runs on
  // this thread), then answers it.
  HWND box = nullptr;
  bool skinned = false;
  COLORREF caption = 0;
  std::thread watcher([&] {
    for (int waited = 0; waited < 5000 && !box; waited += 20) {
      Sleep(20);
      HWND found = FindWindowW(L"#32770", L"提示");
      if (found && IsWindowVisible(found)) box = found;
    }
    if (!box) return;
    Sleep(200);
    skinned = GetPropW(box, kEntryProperty) != nullptr;
    caption = Screen_Colour(box, Caption_Point(box));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  const int answer = MessageBoxW(first, L"生成完毕", L"提示", MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
  watcher.join();
  EXPECT_EQ(answer, IDOK);
  ASSERT_TRUE(box) << "the message box was not seen";
  EXPECT_TRUE(skinned);
  EXPECT_TRUE(Is_Caption_Of(caption, kSilverCaption, kSilverInactive));
}

}  // namespace
}  // namespace tivolda::skins::testing
