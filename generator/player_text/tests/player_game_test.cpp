// A generated player of a sample game played as its user plays it: real
// clicks and keys (the system's input, to the window under the pointer and
// to the window with focus) reach the game's scripts through our Flash
// control. The game's trace() lines come out of the control's output file;
// the pictures of its menu, a game and its game-over screen are taken from
// the screen for the README.
#include <windows.h>
#include <shlobj.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "player_fixture.hpp"

namespace tivolda::testing {
namespace {

using namespace std::chrono_literals;

// The sample games' stage, in pixels.
constexpr int kStageWidth = 400, kStageHeight = 300;

// The lines of a text file (none when it is not there).
std::vector<std::string> Lines_Of_File(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::size_t Count_Of(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// The control's window in the player: the stage the game is shown in.
HWND Stage_Window(HWND main) {
  for (HWND window : tryout::Descendants_Of(main))
    if (tryout::Class_Of(window) == L"TivoldaFlashStage" && IsWindowVisible(window)) return window;
  return nullptr;
}

// A point of the game's stage on the screen (the stage letterboxed into the window).
POINT On_Screen(HWND stage, int x, int y) {
  RECT client{};
  GetClientRect(stage, &client);
  const double scale = std::min(client.right / double(kStageWidth), client.bottom / double(kStageHeight));
  POINT p{static_cast<LONG>(client.right / 2.0 + (x - kStageWidth / 2.0) * scale),
          static_cast<LONG>(client.bottom / 2.0 + (y - kStageHeight / 2.0) * scale)};
  ClientToScreen(stage, &p);
  return p;
}

// The user's hand: the system's own mouse and keyboard input.
void Send_Mouse(DWORD flags, POINT at) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  SendInput(1, &input, sizeof input);
}
void Move_To(POINT at) {
  Send_Mouse(0, at);
  Within(200ms, [] { return false; });
}
void Click_At(POINT at) {
  Move_To(at);
  Send_Mouse(MOUSEEVENTF_LEFTDOWN, at);
  Within(150ms, [] { return false; });
  Send_Mouse(MOUSEEVENTF_LEFTUP, at);
  Within(150ms, [] { return false; });
}
void Tap_Key(WORD key) {
  INPUT keys[2] = {};
  for (INPUT& k : keys) {
    k.type = INPUT_KEYBOARD;
    k.ki.wVk = key;
  }
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(1, &keys[0], sizeof(INPUT));
  Within(150ms, [] { return false; });
  SendInput(1, &keys[1], sizeof(INPUT));
}

// Whether the keyboard's input goes to `window` (in its own process).
bool Has_Focus(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndFocus == window;
}

// The window as the screen shows it, written as a PNG (through WIC).
bool Save_Screenshot(HWND window, const std::wstring& path) {
  RECT r{};
  GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(dc, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  std::vector<BYTE> rows(static_cast<std::size_t>(w) * h * 3);
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
    rows[i * 3] = static_cast<BYTE>(pixels[i]);  // blue, green, red
    rows[i * 3 + 1] = static_cast<BYTE>(pixels[i] >> 8);
    rows[i * 3 + 2] = static_cast<BYTE>(pixels[i] >> 16);
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);

  Com_Ptr<IWICImagingFactory> factory;
  Com_Ptr<IWICStream> stream;
  Com_Ptr<IWICBitmapEncoder> encoder;
  Com_Ptr<IWICBitmapFrameEncode> frame;
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(factory.out()))) &&
         SUCCEEDED(factory->CreateStream(stream.out())) &&
         SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
         SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) &&
         SUCCEEDED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) &&
         SUCCEEDED(encoder->CreateNewFrame(frame.out(), nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
         SUCCEEDED(frame->SetSize(static_cast<UINT>(w), static_cast<UINT>(h))) &&
         SUCCEEDED(frame->SetPixelFormat(&format)) && format == GUID_WICPixelFormat24bppBGR &&
         SUCCEEDED(frame->WritePixels(static_cast<UINT>(h), static_cast<UINT>(w) * 3,
                                      static_cast<UINT>(rows.size()), rows.data())) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

// The shared objects' folder of our control under the user's application data.
std::filesystem::path Shared_Objects() {
  wchar_t folder[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
  return std::filesystem::path(folder) / L"Tivolda" / L"Flash";
}

// The files named `name` under the folder, each with its size.
std::vector<std::filesystem::path> Files_Named(const std::filesystem::path& folder, const std::wstring& name) {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->path().filename() == name) found.push_back(it->path());
  return found;
}

class Player_Game : public Player_Test {
 protected:
  void SetUp() override {
    Player_Test::SetUp();
    com_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    CreateDirectoryW(From_Ansi(Windows_Path(TIVOLDA_SCREENSHOT_DIR)).c_str(), nullptr);
  }
  void TearDown() override {
    Player_Test::TearDown();
    if (com_) CoUninitialize();
  }
  std::wstring Screenshot(const char* name) {
    return From_Ansi(Windows_Path(std::string(TIVOLDA_SCREENSHOT_DIR "/") + name + ".png"));
  }
  // The painted frames the control noted so far.
  static std::size_t Frames_Painted(const Running_Player& p) {
    std::size_t n = 0;
    for (const std::string& line : p.Flash_Trace())
      if (line.find("\tFrame\t") != std::string::npos) ++n;
    return n;
  }
  bool com_ = false;
};

// bounce: Enter on the menu presses START (a key condition of the button,
// after a click has given the control focus); the mouse moved where the
// first ball comes down catches it (the paddle follows the mouse), moved
// away the balls fall past; game over with one point, kept as the best in
// the game's shared object; MENU clicked shows the menu again.
TEST_F(Player_Game, BounceIsPlayedWithRealClicksAndKeysAndKeepsItsBestScore) {
  // Earlier runs' best scores go: each game starts from none.
  for (const std::filesystem::path& file : Files_Named(Shared_Objects(), L"bounce.tso")) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }
  const std::string program = Build(Variant::Plain, 500);
  const std::wstring output = From_Ansi(scratch.Path() + "game-output.txt");
  DeleteFileW(output.c_str());
  Running_Player& p = Run(program, {{L"TIVOLDA_FLASH_OUTPUT", output}, {L"TIVOLDA_FLASH_TRACE_FRAMES", L"1"}});
  const auto lines = [&] { return Lines_Of_File(output); };
  ASSERT_TRUE(Within(30s, [&] { return Count_Of(lines(), "menu") == 1; })) << "the game's menu";
  HWND window = p.Main_Window();
  SetForegroundWindow(window);
  HWND stage = nullptr;
  ASSERT_TRUE(Within(5s, [&] { return (stage = Stage_Window(window)) != nullptr; })) << p.Describe_Windows();
  EXPECT_NE(GetFocus(), stage) << "loading a movie does not take focus";
  Move_To(On_Screen(stage, 100, 40));
  Within(1s, [] { return false; });
  EXPECT_TRUE(Save_Screenshot(window, Screenshot("bounce-player-menu")));

  // A click on the sky gives the control focus; Enter presses START. On a
  // busy machine an input can come before the player reads its queue: the
  // user's hand tries again, as a person would.
  bool focused = false;
  for (int attempt = 0; attempt < 3 && Count_Of(lines(), "play") == 0; ++attempt) {
    Click_At(On_Screen(stage, 100, 40));
    if (!Within(5s, [&] { return Has_Focus(stage); })) continue;
    focused = true;
    Tap_Key(VK_RETURN);
    Within(10s, [&] { return Count_Of(lines(), "play") == 1; });
  }
  ASSERT_TRUE(focused) << "a click gave the control no focus";
  ASSERT_EQ(Count_Of(lines(), "play"), 1u) << "Enter started no game";
  const std::size_t started = Frames_Painted(p);
  // The first ball falls to the right and comes down near x 295 some 38
  // frames on: the paddle a little right of it catches it and sends it up
  // and to the left. Then the paddle waits at the right (the ball comes down
  // left of it) and, from frame 125 on, in the middle, where the next balls,
  // dropped to the left and to the right, fall past it.
  Move_To(On_Screen(stage, 300, 250));
  ASSERT_TRUE(Within(20s, [&] { return Frames_Painted(p) >= started + 42; }));
  Move_To(On_Screen(stage, 355, 250));
  EXPECT_TRUE(Save_Screenshot(window, Screenshot("bounce-player-play")));
  EXPECT_TRUE(Count_Of(lines(), "play") == 1 && lines().size() == 2) << "the game goes on";
  ASSERT_TRUE(Within(30s, [&] { return Frames_Painted(p) >= started + 125; }));
  Move_To(On_Screen(stage, 200, 250));
  ASSERT_TRUE(Within(40s, [&] {
    const auto l = lines();
    return std::any_of(l.begin(), l.end(), [](const std::string& line) { return line.rfind("over ", 0) == 0; });
  })) << "no game over: " << ::testing::PrintToString(lines()) << ", " << Frames_Painted(p) - started << " frames";
  EXPECT_EQ(Count_Of(lines(), "over 1"), 1u) << "one ball caught: " << ::testing::PrintToString(lines());
  Within(1s, [] { return false; });
  EXPECT_TRUE(Save_Screenshot(window, Screenshot("bounce-player-over")));

  // The game's music and sounds reached the control's sound output (the
  // bench's sound device).
  const std::vector<std::string> traced = p.Flash_Trace();
  EXPECT_EQ(std::count_if(traced.begin(), traced.end(),
                          [](const std::string& line) { return line.find("\tSound\tdevice") != std::string::npos; }),
            1)
      << "the control's sound output took no samples";

  // The best score is kept in the game's shared object.
  EXPECT_EQ(Files_Named(Shared_Objects(), L"bounce.tso").size(), 1u) << "no shared object written by this game";

  // MENU clicked: the menu again, with the best score.
  Click_At(On_Screen(stage, 270, 240));
  EXPECT_TRUE(Within(10s, [&] { return Count_Of(lines(), "menu") == 2; })) << "MENU shows no menu";
  Within(1s, [] { return false; });
  EXPECT_TRUE(Save_Screenshot(window, Screenshot("bounce-player-best")));
}

}  // namespace
}  // namespace tivolda::testing
