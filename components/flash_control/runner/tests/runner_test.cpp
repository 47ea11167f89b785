// flashrun as tools meet it: exit statuses and messages, pictures of the
// last frame and of every frame read back at chosen pixels, the same output
// for the same input, scripted input pressing a button, trace and sound
// files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "image_decoder.hpp"
#include "owned_bytes.hpp"
#include "run_movie.hpp"
#include "sample_movies.hpp"
#include "swf_writer.hpp"

namespace tivolda::flash {
namespace {

namespace fs = std::filesystem;
using namespace swf::testing;

class Runner : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("flashrun_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream f(Path(name), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return Run_Flashrun(args, out_, err_);
  }
  static std::vector<std::uint8_t> Bytes_Of(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  static Bitmap Picture(const std::string& path) {
    const std::vector<std::uint8_t> png = Bytes_Of(path);
    EXPECT_GT(png.size(), 26u) << path;
    if (png.size() > 26) {
      EXPECT_EQ(png[25], 2) << "24-bit RGB";
    }
    std::optional<Bitmap> b = Make_Platform_Image_Decoder()->Decode(Span{png.data(), png.size()});
    EXPECT_TRUE(b) << path;
    return b.value_or(Bitmap{});
  }
  static std::uint32_t Rgb(const Bitmap& b, int x, int y) { return b.at(x, y) & 0xFFFFFFu; }

  fs::path dir_;
  std::ostringstream out_, err_;
};

// A red square that moves 10 pixels right each frame on a blue stage.
std::vector<std::uint8_t> Moving_Square() {
  Swf_Writer w(100, 50, 24);
  w.Background({0, 0, 255}).Rectangle(1, 1, 0, 0, 10, 10, Color{255, 0, 0}).Place(1, 1, 0, 20).Show_Frame();
  for (int f = 1; f < 6; ++f) w.Move(1, 10 * f, 20).Show_Frame();
  return w.Fws();
}

TEST_F(Runner, ExitStatusesAndMessages) {
  const std::string movie = Write("m.swf", Moving_Square());
  const std::string junk = Write("junk.swf", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0});
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  } cases[] = {
      {{movie}, 0, ""},
      {{}, 2, "no movie given"},
      {{"--frames", "0", movie}, 2, "--frames"},
      {{"--input", Path("none.txt"), movie}, 2, "none.txt"},
      {{Path("missing.swf")}, 1, "missing.swf: "},
      {{junk}, 1, "junk.swf: the file is not a Flash movie"},
      {{dir_.string()}, 1, dir_.string()},
      {{"--shot", (dir_ / "no" / "such" / "x.png").string(), movie}, 1, "x.png"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.status) << c.says;
    EXPECT_NE(err_.str().find(c.says), std::string::npos) << err_.str();
    if (c.status == 2) {
      EXPECT_NE(err_.str().find("flashrun [options] MOVIE"), std::string::npos);
    }
  }
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out_.str().find("--shots DIR"), std::string::npos);
}

TEST_F(Runner, PicturesOfTheLastFrameAndOfEveryFrame) {
  const std::string movie = Write("m.swf", Moving_Square());
  ASSERT_EQ(Run({"--frames", "4", "--shot", Path("last.png"), "--shots", Path("frames"), movie}), 0) << err_.str();
  const Bitmap last = Picture(Path("last.png"));
  ASSERT_EQ(last.width, 100);
  ASSERT_EQ(last.height, 50);
  EXPECT_EQ(Rgb(last, 35, 25), 0xFF0000u);  // frame 4: the square at 30..40
  EXPECT_EQ(Rgb(last, 5, 25), 0x0000FFu);
  for (int frame = 1; frame <= 4; ++frame) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.png", frame);
    const Bitmap shot = Picture((dir_ / "frames" / name).string());
    EXPECT_EQ(Rgb(shot, 10 * (frame - 1) + 5, 25), 0xFF0000u) << frame;
    EXPECT_EQ(Rgb(shot, 10 * frame + 5, 25), 0x0000FFu) << frame;
  }
  EXPECT_FALSE(fs::exists(dir_ / "frames" / "00005.png"));
  EXPECT_EQ(Bytes_Of(Path("last.png")), Bytes_Of((dir_ / "frames" / "00004.png").string()));

  ASSERT_EQ(Run({"--frames", "1", "--size", "300x50", "--shot", Path("wide.png"), movie}), 0);
  const Bitmap wide = Picture(Path("wide.png"));
  EXPECT_EQ(wide.width, 300);
  EXPECT_EQ(Rgb(wide, 105, 25), 0xFF0000u);  // the stage letterboxed 100 pixels in
  EXPECT_EQ(Rgb(wide, 50, 25), 0x0000FFu);   // the bars take the background
}

TEST_F(Runner, TheSameMovieAndOptionsGiveTheSameOutput) {
  const std::string movie = Write("m.swf", Moving_Square());
  ASSERT_EQ(Run({"--frames", "7", "--shot", Path("a.png"), "--audio", Path("a.wav"), movie}), 0);
  ASSERT_EQ(Run({"--frames", "7", "--shot", Path("b.png"), "--audio", Path("b.wav"), movie}), 0);
  EXPECT_EQ(Bytes_Of(Path("a.png")), Bytes_Of(Path("b.png")));
  EXPECT_EQ(Bytes_Of(Path("a.wav")), Bytes_Of(Path("b.wav")));
}

TEST_F(Runner, ScriptedInputPressesAButton) {
  const std::string movie = Write("b.swf", swf::testing::Button_Movie());
  const std::string input = Write("in.txt", {});
  std::ofstream(input) << "wait\nmouse_move 50 50\nwait\nmouse_down 50 50\nwait\nmouse_up 50 50\nmouse_move 5 5\n";
  ASSERT_EQ(Run({"--frames", "4", "--size", "200x200", "--input", input, "--shots", Path("s"), movie}), 0)
      << err_.str();
  const std::uint32_t shown[] = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFF0000u};  // up, over, down, up
  for (int frame = 1; frame <= 4; ++frame) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.png", frame);
    EXPECT_EQ(Rgb(Picture((dir_ / "s" / name).string()), 100, 100), shown[frame - 1]) << frame;
  }
}

TEST_F(Runner, TraceAndSoundFiles) {
  const std::string movie = Write("m.swf", Moving_Square());  // 24 frames a second
  ASSERT_EQ(Run({"--frames", "12", "--trace", Path("t.txt"), "--audio", Path("s.wav"), movie}), 0);
  EXPECT_TRUE(fs::exists(Path("t.txt")));
  EXPECT_EQ(fs::file_size(Path("t.txt")), 0u);  // no scripts: nothing traced
  EXPECT_TRUE(out_.str().empty());
  const std::vector<std::uint8_t> wav = Bytes_Of(Path("s.wav"));
  ASSERT_EQ(wav.size(), 44u + 22050u * 4u);  // half a second, 16-bit stereo
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
  EXPECT_EQ(wav[22], 2);                                          // channels
  EXPECT_EQ(wav[24] | (wav[25] << 8) | (wav[26] << 16), 44100);  // rate
  EXPECT_EQ(wav[34], 16);                                         // bits
  EXPECT_EQ(wav[44], 0);                                          // silent
}

}  // namespace
}  // namespace tivolda::flash
