// Benchmark (reports, tests nothing): what the control costs its host, in a
// window hosted by atl.dll as the players host it:
// - the share of a core the process takes over some seconds: a bare window
//   beside the control showing a still movie, a moving one and a movie too
//   heavy to draw in a frame;
// - the longest time one message took to handle meanwhile (the message loop
//   must answer within 100 ms whatever the movie);
// - the memory a 50 MB movie adds, plain and compressed.
// It registers the control for its run and unregisters it at the end.
//   flash_host_bench [seconds per case]
#include <windows.h>
#define PSAPI_VERSION 2
#include <ole2.h>
#include <oleauto.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "atl_container.hpp"
#include "flash_registration.hpp"
#include "handles.hpp"
#include "shockwave_flash.hpp"
#include "swf_writer.hpp"
#include "whole_file.hpp"

namespace {

using tivolda::Bstr;
using tivolda::Com_Ptr;
using tivolda::flash::IShockwaveFlash;
using tivolda::swf::testing::Color;
using tivolda::swf::testing::Fill_Desc;
using tivolda::swf::testing::Shape_Desc;
using tivolda::swf::testing::Swf_Writer;

double Now_Ms() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

double Cpu_Ms() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  const auto ms = [](FILETIME t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
  };
  return ms(kernel) + ms(user);
}

std::size_t Committed() {
  PROCESS_MEMORY_COUNTERS c{};
  c.cb = sizeof c;
  GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
  return c.PagefileUsage;
}

struct Run {
  double cpu_share = 0, longest_ms = 0;
};

// Pumps messages as a player's loop does, for `ms`: the process's share of a
// core, and the longest a message took to handle.
Run Pump_For(double ms) {
  Run run;
  const double start = Now_Ms(), cpu = Cpu_Ms();
  while (Now_Ms() - start < ms) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      const double before = Now_Ms();
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      run.longest_ms = std::max(run.longest_ms, Now_Ms() - before);
    }
  }
  run.cpu_share = (Cpu_Ms() - cpu) / (Now_Ms() - start);
  return run;
}

std::vector<std::uint8_t> Still_Movie() {
  Swf_Writer w(550, 400, 24);
  w.Background({30, 60, 120}).Circle(1, 3, 275, 200, 120, Color{255, 200, 40}).Place(1, 1, 0, 0).Show_Frame();
  return w.Fws();
}

std::vector<std::uint8_t> Moving_Movie() {
  Swf_Writer w(550, 400, 24);
  w.Background({30, 60, 120}).Circle(1, 3, 0, 0, 40, Color{255, 200, 40});
  for (int f = 0; f < 48; ++f) (f == 0 ? w.Place(1, 1, 50, 200) : w.Move(1, 50 + f * 9, 200)).Show_Frame();
  return w.Fws();
}

// Tall zigzags of 65,536 edges, eight of them, on two frames.
std::vector<std::uint8_t> Heavy_Movie() {
  Shape_Desc zigzag;
  zigzag.Style(0, zigzag.Add_Fill(Fill_Desc::Solid({0, 0, 0, 255})), 0, std::make_pair(0.0, 0.0));
  for (int i = 0; i < 65536; ++i) zigzag.Line_To(550.0 * (i + 1) / 65536, i % 2 ? 0 : 400);
  Swf_Writer w(550, 400, 24);
  w.Shape(1, 3, zigzag);
  for (int depth = 1; depth <= 8; ++depth) w.Place(static_cast<std::uint16_t>(depth), 1, 0, 0);
  w.Show_Frame().Move(1, 1, 0).Show_Frame();
  return w.Cws();
}

// 50 MB of bitmap data that is never shown, and a square that is.
std::vector<std::uint8_t> Large_Movie(bool compressed) {
  Swf_Writer w(550, 400, 24);
  std::vector<std::uint8_t> data(50u << 20);
  std::uint32_t x = 2463534242u;  // xorshift: bytes that do not compress
  for (std::uint8_t& b : data) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  w.Background({30, 60, 120}).Tag(87, data, true).Rectangle(1, 1, 50, 50, 100, 100, Color{255, 0, 0});
  w.Place(1, 1, 0, 0).Show_Frame();
  return compressed ? w.Cws() : w.Fws();
}


struct Host {
  HWND top = nullptr, frame = nullptr;
  Com_Ptr<IUnknown> unknown;
  Com_Ptr<IShockwaveFlash> flash;
  ~Host() {
    flash.reset();
    unknown.reset();
    if (top) DestroyWindow(top);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5;
  CoInitialize(nullptr);
  const tivolda::flash::testing::Registered_Flash_Control registration;
  const tivolda::flash::testing::Atl_Container atl;
  if (registration.result() != S_OK || !atl.ready()) {
    std::printf("the Flash control cannot be registered, or atl.dll is missing\n");
    return 1;
  }
  atl.init();
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring movie = std::wstring(temp) + L"flash_host_bench.swf";

  const auto make_host = [&](Host& h) {
    h.top = CreateWindowExW(0, L"STATIC", L"Flash host benchmark", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 590, 460,
                            nullptr, nullptr, nullptr, nullptr);
    h.frame = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 10, 550, 400, h.top, nullptr, nullptr,
                              nullptr);
    atl.create(tivolda::flash::kFlashClassIdText, h.frame, nullptr, nullptr);
    return SUCCEEDED(atl.get(h.frame, h.unknown.out())) && h.unknown &&
           SUCCEEDED(h.unknown->QueryInterface(tivolda::flash::kShockwaveFlashId, reinterpret_cast<void**>(h.flash.out())));
  };
  const auto load = [&](Host& h, const std::vector<std::uint8_t>& bytes) {
    tivolda::Write_File(movie, bytes.data(), bytes.size());
    h.flash->LoadMovie(0, Bstr(SysAllocString(movie.c_str())).get());
    long state = 0;
    h.flash->get_ReadyState(&state);
    return state == 4;
  };

  std::printf("%-52s %12s %14s\n", "case (550x400 window)", "core share", "longest msg ms");
  {
    HWND bare = CreateWindowExW(0, L"STATIC", L"bare", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 590, 460, nullptr,
                                nullptr, nullptr, nullptr);
    Pump_For(300);
    const Run r = Pump_For(seconds * 1000);
    std::printf("%-52s %11.2f%% %14.1f\n", "a bare window", r.cpu_share * 100, r.longest_ms);
    DestroyWindow(bare);
  }
  const struct {
    const char* name;
    std::vector<std::uint8_t> (*make)();
  } cases[] = {{"the control, a still movie (24 fps)", Still_Movie},
               {"the control, a moving movie (24 fps)", Moving_Movie},
               {"the control, 8 x 65,536 tall edges (24 fps)", Heavy_Movie}};
  for (const auto& c : cases) {
    Host h;
    if (!make_host(h) || !load(h, c.make())) {
      std::printf("%-52s not loaded\n", c.name);
      continue;
    }
    Pump_For(500);
    const Run r = Pump_For(seconds * 1000);
    std::printf("%-52s %11.2f%% %14.1f\n", c.name, r.cpu_share * 100, r.longest_ms);
  }

  std::printf("\n%-52s %14s %14s\n", "a 50 MB movie loaded", "memory added", "load ms");
  for (bool compressed : {false, true}) {
    Host h;
    make_host(h);
    load(h, Still_Movie());
    Pump_For(200);
    const std::vector<std::uint8_t> bytes = Large_Movie(compressed);
    tivolda::Write_File(movie, bytes.data(), bytes.size());
    const std::size_t before = Committed();
    const double start = Now_Ms();
    h.flash->LoadMovie(0, Bstr(SysAllocString(movie.c_str())).get());
    const double took = Now_Ms() - start;
    Pump_For(500);
    const std::size_t after = Committed();
    char name[80];
    std::snprintf(name, sizeof name, "%s, %.1f MB file", compressed ? "compressed" : "plain",
                  static_cast<double>(bytes.size()) / (1 << 20));
    std::printf("%-52s %11.1f MB %14.0f\n", name,
                (static_cast<double>(after) - static_cast<double>(before)) / (1 << 20), took);
    load(h, Still_Movie());
  }
  DeleteFileW(movie.c_str());
  return 0;
}
