// Benchmark (reports, tests nothing): how fast the movies' scripts run and
// what a frame of many scripted clips costs.
// - Scripts: loops, a clip's properties read and written, function calls,
//   strings built, arrays sorted; each a first-frame script played on the
//   stage, reported in actions a second (sorts: elements a second).
// - 100 clips each moved by its own onEnterFrame on an 800 x 600 stage: the
//   time a frame takes (scripts, then the picture drawn), and the share of
//   one core the frames take at 30 a second.
//   flash_script_bench [scale]   (scale multiplies the loops' counts; default 1)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assembler.hpp"
#include "stage.hpp"
#include "swf_writer.hpp"

namespace {

using tivolda::flash::Stage;
using tivolda::flash::Surface;
using tivolda::flash::script::Op;
using tivolda::flash::script::testing::Asm;
using tivolda::swf::testing::Color;
using tivolda::swf::testing::Swf_Writer;

double Now_Ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The actions in a list of action bytes (each code from 0x80 carries a length).
long Count_Actions(const std::vector<std::uint8_t>& b) {
  long n = 0;
  for (std::size_t at = 0; at < b.size();) {
    const std::uint8_t code = b[at];
    if (code == 0) break;
    ++n;
    at += code >= 0x80 && at + 2 < b.size() ? 3 + (b[at + 1] | (b[at + 2] << 8)) : 1;
  }
  return n;
}

// for (i = 0; i < count; i++) body — the actions of one turn counted.
Asm Loop(long count, const Asm& body, long& per_turn) {
  Asm head, tail;
  head.Get("i").Push({static_cast<int>(count)}).Op(Op::Less2).Op(Op::Not);
  tail.Push({"i"}).Get("i").Op(Op::Increment).Op(Op::Set_Variable);
  per_turn = Count_Actions(head.Bytes(false)) + 1 + Count_Actions(body.Bytes(false)) +
             Count_Actions(tail.Bytes(false)) + 1;
  Asm a;
  a.Set("i", 0).Label("top");
  a.Raw(head.Bytes(false)).If("end").Raw(body.Bytes(false)).Raw(tail.Bytes(false)).Jump("top").Label("end");
  return a;
}

struct Quiet final : tivolda::flash::Scripted_Movie::Outside {};

// A 100 x 100 movie with a clip `c`, the script as its first frame's.
std::vector<std::uint8_t> Script_Movie(const Asm& script) {
  Swf_Writer clip(100, 100, 24);
  clip.Place(1, 1, 0, 0).Show_Frame();
  Swf_Writer w(100, 100, 24);
  w.Rectangle(1, 1, 0, 0, 10, 10, Color{255, 0, 0}).Sprite(2, clip);
  tivolda::swf::testing::Place_Desc p;
  p.depth = 1;
  p.character = 2;
  p.name = "c";
  w.Place(p).Do_Action(Asm(script).Op(Op::Stop).Bytes()).Show_Frame();
  return w.Fws();
}

// Milliseconds the movie's first frame takes to load and run.
double Run_Ms(const std::vector<std::uint8_t>& movie) {
  Stage stage;
  Quiet quiet;
  stage.set_script_outside(&quiet);
  std::string error;
  const double start = Now_Ms();
  if (!stage.Load(0, movie.data(), movie.size(), error)) std::fprintf(stderr, "not loaded: %s\n", error.c_str());
  return Now_Ms() - start;
}

void Report_Scripts(long scale) {
  struct Case {
    const char* name;
    long count;
    Asm setup, body;
  };
  Asm call_setup, sort_body;
  call_setup.Function("f", {"a"}, Asm().Get("a").Push({1}).Op(Op::Add2).Op(Op::Return));
  Asm property, call, text;
  property.Get("c").Push({"_x"}).Get("c").Push({"_x"}).Op(Op::Get_Member).Push({1}).Op(Op::Add2).Op(Op::Set_Member);
  call.Push({"s"}).Get("i").Push({1, "f"}).Op(Op::Call_Function).Op(Op::Set_Variable);
  text.Push({"t"}).Get("t").Push({"ab"}).Op(Op::Add2).Op(Op::Set_Variable);
  std::vector<Case> cases;
  cases.push_back({"empty loop", 400000 * scale, {}, {}});
  cases.push_back({"clip property", 100000 * scale, {}, property});
  cases.push_back({"function call", 100000 * scale, call_setup, call});
  cases.push_back({"string building", 50000 * scale, Asm().Set("t", ""), text});
  std::printf("%-18s %12s %10s %16s\n", "script", "actions", "ms", "actions/s");
  for (const Case& c : cases) {
    long per_turn = 0;
    Asm script(c.setup);
    script.Raw(Loop(c.count, c.body, per_turn).Bytes(false));
    const double ms = Run_Ms(Script_Movie(script));
    const double actions = static_cast<double>(per_turn) * static_cast<double>(c.count);
    std::printf("%-18s %12.0f %10.1f %16.0f\n", c.name, actions, ms, actions / (ms / 1000));
  }
  // Sorts: an array of random numbers filled (measured alone first), then
  // turned round and sorted numerically twice; a smaller one sorted
  // once by a comparison function.
  struct Sort {
    const char* name;
    long elements, rounds;
    bool by_function;
  };
  for (const Sort& sort : {Sort{"sort numeric", 5000 * scale, 2, false}, Sort{"sort by function", 2000 * scale, 1, true}}) {
    Asm fill;
    fill.Push({"a", 0, "Array"}).Op(Op::New_Object).Op(Op::Set_Variable);
    Asm push;
    push.Push({0, "Math"}).Op(Op::Get_Variable).Push({"random"}).Op(Op::Call_Method);
    push.Push({1}).Get("a").Push({"push"}).Op(Op::Call_Method).Op(Op::Pop);
    long per_turn = 0;
    fill.Raw(Loop(sort.elements, push, per_turn).Bytes(false));
    fill.Function("less", {"x", "y"}, Asm().Get("x").Get("y").Op(Op::Subtract).Op(Op::Return));
    const double fill_ms = Run_Ms(Script_Movie(fill));
    Asm round;
    round.Push({0}).Get("a").Push({"reverse"}).Op(Op::Call_Method).Op(Op::Pop);
    if (sort.by_function) round.Get("less").Push({1});
    else round.Push({16, 1});  // Array.NUMERIC
    round.Get("a").Push({"sort"}).Op(Op::Call_Method).Op(Op::Pop);
    Asm sorted(fill);
    for (long r = 0; r < sort.rounds; ++r) sorted.Raw(round.Bytes(false));
    const double ms = std::max(0.001, Run_Ms(Script_Movie(sorted)) - fill_ms) / static_cast<double>(sort.rounds);
    std::printf("%-18s %12ld %10.1f %16.0f elements/s\n", sort.name, sort.elements, ms, sort.elements / (ms / 1000));
  }
}

// 100 clips of a gradient-free disc each moved by its onEnterFrame,
// bouncing in an 800 x 600 stage.
std::vector<std::uint8_t> Moving_Clips_Movie() {
  Swf_Writer clip(800, 600, 30);
  clip.Place(1, 1, -10, -10).Show_Frame();
  Swf_Writer w(800, 600, 30);
  w.Background({20, 30, 60}).Rectangle(1, 1, 0, 0, 20, 20, Color{255, 200, 0}).Sprite(2, clip);
  Asm move;  // this._x += this.vx; if (this._x > 790 || this._x < 10) this.vx = -this.vx; the same for y
  for (const char* axis : {"x", "y"}) {
    const std::string p = std::string("_") + axis, v = std::string("v") + axis;
    const std::string flip = std::string("flip") + axis, done = std::string("done") + axis;
    move.Get("this").Push({p}).Get("this").Push({p}).Op(Op::Get_Member).Get("this").Push({v}).Op(Op::Get_Member);
    move.Op(Op::Add2).Op(Op::Set_Member);
    move.Get("this").Push({p}).Op(Op::Get_Member).Push({axis[0] == 'x' ? 790 : 590}).Op(Op::Greater).If(flip);
    move.Get("this").Push({p}).Op(Op::Get_Member).Push({10}).Op(Op::Less2).If(flip).Jump(done);
    move.Label(flip).Get("this").Push({v}).Push({0}).Get("this").Push({v}).Op(Op::Get_Member).Op(Op::Subtract);
    move.Op(Op::Set_Member).Label(done);
  }
  Asm a;
  a.Function("move", {}, move);
  long per_turn = 0;
  // The clips: duplicates of `c` named c0..c99 at depths 10..109.
  Asm body;
  body.Push({"n"}).Push({"c"}).Get("i").Op(Op::Add2).Op(Op::Set_Variable);
  body.Get("i").Push({10}).Op(Op::Add2).Get("n").Push({2}).Get("c").Push({"duplicateMovieClip"});
  body.Op(Op::Call_Method).Op(Op::Pop);
  body.Push({"m"}).Get("n").Op(Op::Get_Variable).Op(Op::Set_Variable);
  const std::pair<const char*, Asm> props[] = {
      {"_x", Asm().Push({0, "Math"}).Op(Op::Get_Variable).Push({"random"}).Op(Op::Call_Method).Push({760}).Op(
                Op::Multiply).Push({20}).Op(Op::Add2)},
      {"_y", Asm().Push({0, "Math"}).Op(Op::Get_Variable).Push({"random"}).Op(Op::Call_Method).Push({560}).Op(
                Op::Multiply).Push({20}).Op(Op::Add2)},
      {"vx", Asm().Get("i").Push({7}).Op(Op::Modulo).Push({3}).Op(Op::Subtract).Push({0.5}).Op(Op::Add2)},
      {"vy", Asm().Get("i").Push({5}).Op(Op::Modulo).Push({2}).Op(Op::Subtract).Push({0.5}).Op(Op::Add2)},
      {"onEnterFrame", Asm().Get("move")},
  };
  for (const auto& [name, value] : props) body.Get("m").Push({name}).Raw(value.Bytes(false)).Op(Op::Set_Member);
  a.Raw(Loop(100, body, per_turn).Bytes(false));
  a.Get("c").Push({"_visible", false}).Op(Op::Set_Member).Op(Op::Stop);
  tivolda::swf::testing::Place_Desc p;
  p.depth = 1;
  p.character = 2;
  p.name = "c";
  w.Place(p).Do_Action(a.Bytes()).Show_Frame();
  return w.Fws();
}

void Report_Moving_Clips() {
  const std::vector<std::uint8_t> movie = Moving_Clips_Movie();
  Stage stage;
  Quiet quiet;
  stage.set_script_outside(&quiet);
  std::string error;
  if (!stage.Load(0, movie.data(), movie.size(), error)) {
    std::fprintf(stderr, "not loaded: %s\n", error.c_str());
    return;
  }
  Surface picture(800, 600);
  constexpr int kFrames = 300;
  double script_ms = 0, draw_ms = 0;
  for (int i = 0; i < kFrames; ++i) {
    const double a = Now_Ms();
    stage.Advance();
    const double b = Now_Ms();
    stage.Draw(picture, 0xFFFFFFFFu);
    script_ms += b - a;
    draw_ms += Now_Ms() - b;
  }
  const double frame_ms = (script_ms + draw_ms) / kFrames;
  std::printf("\n100 moving clips, 800x600: %.2f ms a frame (scripts and tree %.2f, picture %.2f): %.1f%% of a core "
              "at 30 frames a second\n",
              frame_ms, script_ms / kFrames, draw_ms / kFrames, frame_ms * 30 / 10);
}

}  // namespace

int main(int argc, char** argv) {
  const long scale = argc > 1 ? std::max(1L, std::atol(argv[1])) : 1;
  Report_Scripts(scale);
  Report_Moving_Clips();
  return 0;
}
