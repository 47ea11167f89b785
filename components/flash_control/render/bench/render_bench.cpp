// The renderer's benchmark (reports, not a test): fill rate on a shape
// covering the stage against memset of the same pixels, and scenes of many
// shapes, at stage sizes from 320x240 to 1920x1080; in the Windows tree
// GDI's Polygon filling the same outlines side by side.
//   flash_render_bench [seconds per measurement, default 0.3; -N: N runs] [only cases whose name holds this]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "scenes.hpp"
#include "shape_renderer.hpp"
#ifdef _WIN32
#include "gdi_reference.hpp"
#endif

namespace {

using namespace tivolda::flash;
using bench::Paint_Kind;

double g_seconds = 0.3;
std::string g_only;

bool Wanted(const std::string& name) { return g_only.empty() || name.find(g_only) != std::string::npos; }

// Runs each of `runs` in turn, in batches of about 20 ms, until the time is spent; gives the
// seconds one run of each takes in its fastest batch (the machine's other work only ever slows a
// batch down, and taking turns exposes them alike).
std::vector<double> Time_All(const std::vector<std::function<void()>>& runs) {
  using Clock = std::chrono::steady_clock;
  const auto seconds_since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
  std::vector<double> best(runs.size(), 1e300);
  if (g_seconds < 0) {
    // A fixed number of runs each, for counting instructions.
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const auto batch = Clock::now();
      for (int k = 0; k < -g_seconds; ++k) runs[i]();
      best[i] = seconds_since(batch) / -g_seconds;
    }
    return best;
  }
  for (const auto& once : runs) once();  // warm
  const auto start = Clock::now();
  do {
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const auto batch = Clock::now();
      long count = 0;
      double elapsed = 0;
      do {
        runs[i]();
        ++count;
        elapsed = seconds_since(batch);
      } while (elapsed < 0.02);
      best[i] = std::min(best[i], elapsed / static_cast<double>(count));
    }
  } while (seconds_since(start) < g_seconds * static_cast<double>(runs.size()));
  return best;
}

double Time(const std::function<void()>& once) { return Time_All({once}).front(); }

struct Stage_Size {
  int w, h;
};

const Matrix kPixels{1.0 / 20, 0, 0, 1.0 / 20, 0, 0};

double g_work = 0;  // the budget the last scene drawn took

// Drawn as a frame of a player draws them (kept: their coverage kept from the frame before, as for
// shapes that did not change), or each converted anew.
std::function<void()> Draw_Scene(Shape_Renderer& r, Surface& s, const std::vector<bench::Scene_Shape>& shapes,
                                 bool& cut, bool kept = false) {
  // Timed without a limit; the frame budget is only asked whether it would have cut.
  return [&r, &s, &shapes, &cut, kept] {
    constexpr double kUnlimited = 1e15;
    r.Set_Budget(kUnlimited);
    const Bitmap_Lookup bitmaps = [](std::uint16_t id) { return id == 1 ? &bench::Scene_Bitmap() : nullptr; };
    for (const auto& shape : shapes) {
      if (kept) {
        // Not owned: the scene outlives the renderer's use of it.
        const std::shared_ptr<const Shape> view(std::shared_ptr<const Shape>(), &shape.shape);
        r.Draw_Kept(view, kPixels, {}, {&s, s.area(), nullptr}, bitmaps);
      } else {
        r.Draw(shape.shape, kPixels, {}, {&s, s.area(), nullptr}, bitmaps);
      }
    }
    g_work = kUnlimited - r.budget();
    cut = cut || g_work > Shape_Renderer::kFrameWork;
  };
}

#ifdef _WIN32
std::function<void()> Gdi_Scene(bench::Gdi_Reference& gdi, const std::vector<bench::Scene_Shape>& shapes) {
  std::vector<std::vector<Point>> polygons;
  std::vector<Rgba> colors;
  for (const auto& s : shapes) {
    polygons.push_back(s.outline.front());
    colors.push_back(s.color);
  }
  gdi.Set(polygons, colors);
  return [&gdi] { gdi.Fill(); };
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_seconds = std::atof(argv[1]);
  if (argc > 2) g_only = argv[2];
  const Stage_Size sizes[] = {{320, 240}, {640, 480}, {1280, 720}, {1920, 1080}};
  Shape_Renderer renderer;
  std::printf("%-10s %-34s %10s %10s %8s\n", "stage", "case", "ms/frame", "Mpx/s", "ratio");
  for (const Stage_Size& size : sizes) {
    Surface surface(size.w, size.h, 0xFFFFFFFFu);
    const double pixels = static_cast<double>(size.w) * size.h;
    const std::string stage = std::to_string(size.w) + "x" + std::to_string(size.h);
    const auto row = [&](const char* name, double seconds, double px, double reference, const char* against) {
      std::printf("%-10s %-34s %10.3f %10.0f", stage.c_str(), name, seconds * 1e3, px / seconds / 1e6);
      if (reference == 0 && against[0] == 'w') std::printf(" %7.0f work/ms", g_work / (seconds * 1e3));
      if (reference > 0) std::printf(" %7.2fx %s", seconds / reference, against);
      std::printf("\n");
    };
    const double memset_s = Wanted(stage + " memset")
        ? Time([&] { std::memset(surface.row(0), 0x7F, static_cast<std::size_t>(pixels) * 4); }) : 1;
    if (memset_s < 1) row("memset (stage)", memset_s, pixels, 0, "");
#ifdef _WIN32
    bench::Gdi_Reference gdi(size.w, size.h);
    const bool have_gdi = gdi.ok();
#endif
    bool cut = false;
    for (const Paint_Kind kind : {Paint_Kind::Solid, Paint_Kind::Translucent, Paint_Kind::Gradient, Paint_Kind::Bitmap}) {
      const char* names[] = {"cover: solid", "cover: translucent", "cover: radial gradient", "cover: bitmap (smoothed)"};
      if (!Wanted(stage + " " + names[static_cast<int>(kind)])) continue;
      const std::vector<bench::Scene_Shape> cover{bench::Cover(size.w, size.h, kind)};
      std::vector<std::function<void()>> runs{Draw_Scene(renderer, surface, cover, cut)};
#ifdef _WIN32
      if (kind == Paint_Kind::Solid && have_gdi) runs.push_back(Gdi_Scene(gdi, cover));
#endif
      const std::vector<double> t = Time_All(runs);
      if (memset_s < 1) row(names[static_cast<int>(kind)], t[0], pixels, memset_s, "memset");
      else row(names[static_cast<int>(kind)], t[0], pixels, 0, "w");
      if (t.size() > 1) {
        row("cover: GDI Polygon", t[1], pixels, 0, "");
        std::printf("%-10s %-34s %28.2fx GDI\n", stage.c_str(), "cover: ours / GDI", t[0] / t[1]);
      }
    }
    for (const int count : {150, 1000}) {
      for (const Paint_Kind kind :
           {Paint_Kind::Solid, Paint_Kind::Translucent, Paint_Kind::Gradient, Paint_Kind::Bitmap}) {
        const char* kinds[] = {"solid", "translucent", "radial gradient", "bitmap"};
        const std::string name = std::to_string(count) + " shapes: " + kinds[static_cast<int>(kind)];
        if (!Wanted(stage + " " + name)) continue;
        const auto shapes = bench::Scatter(count, size.w, size.h, kind, 20261220u);
        Shape_Renderer keeping;  // its own, so the kept coverage is not shared with the other runs
        std::vector<std::function<void()>> runs{Draw_Scene(renderer, surface, shapes, cut),
                                                Draw_Scene(keeping, surface, shapes, cut, true)};
#ifdef _WIN32
        if (kind == Paint_Kind::Solid && have_gdi) runs.push_back(Gdi_Scene(gdi, shapes));
#endif
        const std::vector<double> t = Time_All(runs);
        row(name.c_str(), t[0], pixels, 0, "w");
        row((name + ", kept").c_str(), t[1], pixels, 0, "w");
        if (t.size() > 2) {
          row((std::to_string(count) + " shapes: GDI Polygon").c_str(), t[2], pixels, 0, "");
          std::printf("%-10s %-34s %28.2fx GDI\n", stage.c_str(), (std::to_string(count) + " shapes: ours / GDI").c_str(),
                      t[0] / t[2]);
          std::printf("%-10s %-34s %28.2fx GDI\n", stage.c_str(),
                      (std::to_string(count) + " shapes: kept / GDI").c_str(), t[1] / t[2]);
        }
      }
    }
    if (cut) std::printf("%-10s (some scenes need more than a frame's budget: the player would leave part out)\n", stage.c_str());
  }
  return 0;
}
