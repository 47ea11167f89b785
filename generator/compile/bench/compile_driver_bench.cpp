// Benchmark: the generator's own time per game in the compile driver, for a
// batch of 20 games. Each game's build paths are derived and its compile runs
// with the stand-in compiler; the fixed pause (set to zero here) and the
// wait for the batch file's first run are not the generator's and are left
// out. Goal: well under 100 ms per game under Wine.
//
// Run: tools/winebench/bench.sh run DIR build/win32/generator/compile/compile_driver_bench.exe
#include "build_paths.hpp"
#include "compile_game.hpp"
#include "driver_fixture.hpp"
#include "entry_paths.hpp"
#include "make_folder.hpp"
#include "per_game_report.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace tivolda;
using Clock = std::chrono::steady_clock;

class Discarded_Output : public Compiler_Output {
 public:
  void Append(std::string_view ansi_text) override { bytes += ansi_text.size(); }
  std::size_t bytes = 0;
};

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main() {
  constexpr int kGames = 20;
  testing::Scratch_Folder scratch;
  testing::Test_Compiler compiler(scratch.Path() + testing::Ansi(L"编译器 & 100%\\"));
  const std::string icon = scratch.Path() + "game.ico";
  testing::Write_File(icon, "icon");

  std::vector<double> own_ms;
  double waited_ms = 0;
  int failed = 0;
  std::vector<std::string> batch_files;
  for (int i = 0; i < kGames; ++i) {
    const std::string folder =
        scratch.Path() + testing::Ansi(L"游戏 & (" + std::to_wstring(i) + L") 100%\\");
    testing::Make_Folders(folder);
    const std::string game = folder + testing::Ansi(L"斯诺克 台球.swf");
    testing::Write_File(game, "FWS");

    const Clock::time_point start = Clock::now();
    const Build_Paths paths = Derive_Build_Paths(game, Output_Mode::Output_Folder,
                                                 scratch.Path() + "out\\release", Base_Name_Of(game),
                                                 Make_Folder);
    const Clock::duration derive = Clock::now() - start;
    batch_files.push_back(paths.batch_file);
    testing::Write_File(paths.player_source, "; source");
    testing::Write_File(paths.resource_script, "1 VERSIONINFO");

    Discarded_Output output;
    Compile_Times times;
    const Compile_Timing timing{std::chrono::milliseconds(0), std::chrono::minutes(1)};
    if (!Compile_Game(paths, compiler.Folder(), icon, Log_Lead::Line_Break, output, timing, &times)) {
      ++failed;
    }
    own_ms.push_back(Milliseconds(derive + times.total - times.waiting));
    waited_ms += Milliseconds(times.waiting);
  }
  // The delete runs end before the scratch folder goes.
  testing::Eventually([&] {
    return std::none_of(batch_files.begin(), batch_files.end(), testing::File_Exists);
  });

  bench::Report_Per_Game("compile driver", own_ms, waited_ms);
  if (failed != 0) std::printf("  %d compiles did not start\n", failed);
  return 0;
}
