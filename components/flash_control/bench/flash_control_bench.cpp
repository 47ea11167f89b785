// Benchmark (reports, tests nothing): how long the control takes from
// LoadMovie to its first painted frame, and the frame rate it holds beside
// the movie's own, on sample movies in a window hosted by atl.dll.
// It registers the control for its run and unregisters it at the end.
//   flash_control_bench [seconds per case]
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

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
using tivolda::swf::testing::Swf_Writer;

struct Sample {
  const char* name;
  int shapes;
  double rate;
  int width, height;  // of the control's window
};

const Sample kSamples[] = {
    {"game-like: 12 moving shapes, 30 fps, 640x480", 12, 30, 640, 480},
    {"busy: 150 moving shapes, 30 fps, 640x480", 150, 30, 640, 480},
    {"large: 12 moving shapes, 24 fps, 1024x768", 12, 24, 1024, 768},
    {"fast: 12 moving shapes, 60 fps, 640x480", 12, 60, 640, 480},
};

std::vector<std::uint8_t> Sample_Movie(const Sample& s) {
  Swf_Writer w(550, 400, s.rate);
  w.Background({30, 30, 60});
  for (int i = 0; i < s.shapes; ++i) {
    const Color c{static_cast<std::uint8_t>(40 + i * 37 % 200), static_cast<std::uint8_t>(90 + i * 53 % 160),
                  static_cast<std::uint8_t>(60 + i * 71 % 190), 255};
    if (i % 2) {
      w.Circle(static_cast<std::uint16_t>(i + 1), 1, 0, 0, 20 + i % 15, c);
    } else {
      w.Rectangle(static_cast<std::uint16_t>(i + 1), 2, -20, -15, 40, 30, c, Color{255, 255, 255}, 40);
    }
  }
  const int frames = 120;
  for (int f = 0; f < frames; ++f) {
    for (int i = 0; i < s.shapes; ++i) {
      const int x = (i * 47 + f * (3 + i % 5)) % 550, y = (i * 29 + f * (2 + i % 3)) % 400;
      const auto depth = static_cast<std::uint16_t>(i + 1);
      if (f == 0) {
        w.Place(depth, depth, x, y);
      } else {
        w.Move(depth, x, y);
      }
    }
    w.Show_Frame();
  }
  return w.Fws();
}

void Pump_For(DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

struct Trace_Line {
  double ms;
  long argument;  // the first argument, as a number
};

// The trace's lines of one call.
std::vector<Trace_Line> Lines_Of(const std::string& trace, const std::string& call) {
  std::vector<Trace_Line> lines;
  std::size_t at = 0;
  const std::string tag = "\t" + call + "\t";
  while ((at = trace.find(tag, at)) != std::string::npos) {
    const std::size_t line = trace.rfind('\n', at);
    const std::size_t start = line == std::string::npos ? 0 : line + 1;
    lines.push_back({std::atof(trace.c_str() + start), std::atol(trace.c_str() + at + tag.size())});
    at += tag.size();
  }
  return lines;
}


}  // namespace

int main(int argc, char** argv) {
  const DWORD seconds = argc > 1 ? static_cast<DWORD>(std::atoi(argv[1])) : 5;
  CoInitialize(nullptr);
  const tivolda::flash::testing::Registered_Flash_Control registration;
  if (registration.result() != S_OK) {
    std::printf("the Flash control cannot be registered\n");
    return 1;
  }
  const tivolda::flash::testing::Atl_Container atl;
  if (!atl.ready()) {
    std::printf("atl.dll is missing\n");
    return 1;
  }
  atl.init();

  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring trace = std::wstring(temp) + L"flash_bench_trace.log";
  const std::wstring movie = std::wstring(temp) + L"flash_bench.swf";
  SetEnvironmentVariableW(L"TIVOLDA_FLASH_TRACE", trace.c_str());
  SetEnvironmentVariableW(L"TIVOLDA_FLASH_TRACE_FRAMES", L"1");

  std::printf("%-46s %6s %9s %9s %9s %15s\n", "sample", "rate", "painted/s", "frames/s", "load ms",
              "load->paint ms");
  for (const Sample& s : kSamples) {
    const std::vector<std::uint8_t> bytes = Sample_Movie(s);
    tivolda::Write_File(movie, bytes.data(), bytes.size());
    DeleteFileW(trace.c_str());
    HWND top = CreateWindowExW(0, L"STATIC", L"Flash benchmark", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                               s.width + 40, s.height + 60, nullptr, nullptr, nullptr, nullptr);
    HWND frame = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 10, s.width, s.height, top, nullptr,
                                 nullptr, nullptr);
    atl.create(tivolda::flash::kFlashClassIdText, frame, nullptr, nullptr);
    Com_Ptr<IUnknown> unknown;
    Com_Ptr<IShockwaveFlash> flash;
    if (FAILED(atl.get(frame, unknown.out())) || !unknown ||
        FAILED(unknown->QueryInterface(tivolda::flash::kShockwaveFlashId, reinterpret_cast<void**>(flash.out())))) {
      std::printf("the Flash control is not registered\n");
      return 1;
    }
    Pump_For(100);
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    flash->LoadMovie(0, Bstr(SysAllocString(movie.c_str())).get());
    QueryPerformanceCounter(&t1);
    long state = 0;
    flash->get_ReadyState(&state);
    Pump_For(seconds * 1000);
    const std::string text = tivolda::flash::testing::Read_Trace(trace);
    const auto loads = Lines_Of(text, "LoadMovie"), painted = Lines_Of(text, "Painted"),
               frames = Lines_Of(text, "Frame");
    const double load_ms = static_cast<double>(t1.QuadPart - t0.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
    const double first = !loads.empty() && !painted.empty() ? painted.front().ms - loads.front().ms : -1;
    // Painted: distinct frames shown a second. Frames: movie frames passed a
    // second (more than painted when the control skips to catch up).
    double painted_rate = 0, frame_rate = 0;
    if (frames.size() > 2) {
      const double span = (frames.back().ms - frames.front().ms) / 1000.0;
      long passed = 0;
      for (std::size_t i = 1; i < frames.size(); ++i) passed += (frames[i].argument - frames[i - 1].argument + 120) % 120;
      painted_rate = static_cast<double>(frames.size() - 1) / span;
      frame_rate = static_cast<double>(passed) / span;
    }
    std::printf("%-46s %6.1f %9.1f %9.1f %9.2f %15.0f%s\n", s.name, s.rate, painted_rate, frame_rate, load_ms, first,
                state == 4 ? "" : "  (not ready)");
    flash.reset();
    unknown.reset();
    DestroyWindow(top);
    Pump_For(50);
  }
  SetEnvironmentVariableW(L"TIVOLDA_FLASH_TRACE", nullptr);
  DeleteFileW(trace.c_str());
  DeleteFileW(movie.c_str());
  return 0;
}
