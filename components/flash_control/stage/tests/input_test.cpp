// The input the hosts hand the stage, as the movies' scripts meet it: keys
// with their codes and characters (Key.getCode, getAscii, isDown, the Key
// listeners), the mouse wheel (Mouse listeners), characters typed pressing
// the buttons that wait for them, and the hand over buttons
// (useHandCursor).
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "assembler.hpp"
#include "stage_test_support.hpp"

namespace tivolda::flash {
namespace {

using script::Op;
using script::testing::Asm;
using stage_testing::Color;
using stage_testing::Load;
using stage_testing::Swf_Writer;

struct Lines final : Scripted_Movie::Outside {
  std::vector<std::string> lines;
  void Trace(std::string_view s) override { lines.emplace_back(s); }
};

// Key.<method>(), its one argument, if any, already on the stack.
Asm& Key_Call(Asm& a, const char* method, int arguments = 0) {
  return a.Push({arguments}).Get("Key").Push({method}).Op(Op::Call_Method);
}

// trace(<what> + " " + Key.getCode() + " " + Key.getAscii() + " " + Key.isDown(Key.getCode()))
Asm Key_Report(const char* what) {
  Asm a;
  a.Push({std::string(what) + " "});
  Key_Call(a, "getCode").Op(Op::Add2).Push({" "}).Op(Op::Add2);
  Key_Call(a, "getAscii").Op(Op::Add2).Push({" "}).Op(Op::Add2);
  Key_Call(Key_Call(a, "getCode"), "isDown", 1).Op(Op::Add2).Op(Op::Trace);
  return a;
}

// A listener `l` with the given handlers, added to Key and Mouse; then stop().
std::vector<std::uint8_t> Listener_Movie() {
  Asm a;
  a.Push({"l", 0, "Object"}).Op(Op::New_Object).Op(Op::Set_Variable);
  a.Get("l").Push({"onKeyDown"}).Function("", {}, Key_Report("down")).Op(Op::Set_Member);
  a.Get("l").Push({"onKeyUp"}).Function("", {}, Key_Report("up")).Op(Op::Set_Member);
  Asm wheel;
  wheel.Push({"wheel "}).Get("delta").Op(Op::Add2).Op(Op::Trace);
  a.Get("l").Push({"onMouseWheel"}).Function("", {"delta"}, wheel).Op(Op::Set_Member);
  for (const char* broadcaster : {"Key", "Mouse"})
    a.Get("l").Push({1}).Get(broadcaster).Push({"addListener"}).Op(Op::Call_Method).Op(Op::Pop);
  a.Op(Op::Stop);
  Swf_Writer w(100, 100, 24);
  w.Do_Action(a.Bytes()).Show_Frame();
  return w.Fws();
}

TEST(Stage_Input, KeysReachTheKeyListenersWithTheirCodesAndCharacters) {
  Stage stage;
  Lines out;
  stage.set_script_outside(&out);
  Load(stage, Listener_Movie());
  struct Step {
    bool down;
    int code, ascii;  // ascii -1: the stage's own
    const char* traced;
  } steps[] = {
      {true, 65, -1, "down 65 97 true"},   {false, 65, -1, "up 65 97 false"},  {true, 16, -1, "down 16 0 true"},
      {true, 65, -1, "down 65 65 true"},   {true, 49, -1, "down 49 33 true"},  {false, 16, -1, "up 16 0 false"},
      {true, 38, -1, "down 38 0 true"},    {true, 13, -1, "down 13 13 true"},  {true, 32, -1, "down 32 32 true"},
      {true, 188, -1, "down 188 44 true"}, {true, 81, 0x4E2D, "down 81 20013 true"},
  };
  for (const Step& s : steps) {
    out.lines.clear();
    if (s.down) stage.Key_Down(s.code, s.ascii);
    else stage.Key_Up(s.code, s.ascii);
    EXPECT_EQ(out.lines, std::vector<std::string>{s.traced}) << s.code;
  }
  out.lines.clear();
  stage.Mouse_Wheel(-3);
  EXPECT_EQ(out.lines, std::vector<std::string>{"wheel -3"});
}

// A button of a red square at 30..70 that traces on release and on a
// character key; `hand` false: a frame script turns its hand off.
std::vector<std::uint8_t> Button_Movie(bool hand) {
  Swf_Writer w(100, 100, 24);
  w.Background({255, 255, 255}).Rectangle(1, 1, 0, 0, 40, 40, Color{255, 0, 0});
  swf::testing::Button_Desc b;
  b.records = {{1 | 2 | 4 | 8, 1, 1, {}, {}, {}, {}}};
  b.actions = {{1u << 3, 0, Asm().Trace({"release"}).Bytes()}, {0, 'x', Asm().Trace({"x"}).Bytes()}};
  w.Button(10, b);
  swf::testing::Place_Desc p;
  p.depth = 1;
  p.character = 10;
  p.matrix = swf::testing::Matrix_Desc::Scale(1, 1, 30, 30);
  p.name = "b";
  w.Place(p);
  if (!hand) w.Do_Action(Asm().Get("b").Push({"useHandCursor", false}).Op(Op::Set_Member).Bytes());
  w.Show_Frame();
  return w.Fws();
}

TEST(Stage_Input, TheHandShowsOverButtonsThatWantItAndCharactersPressThem) {
  for (const bool hand : {true, false}) {
    Stage stage;
    Lines out;
    stage.set_script_outside(&out);
    Load(stage, Button_Movie(hand));
    EXPECT_FALSE(stage.Hand_Cursor());
    stage.Mouse_Move(50, 50, 100, 100);
    EXPECT_EQ(stage.Hand_Cursor(), hand);
    stage.Mouse_Down(50, 50, 100, 100);
    stage.Mouse_Up(50, 50, 100, 100);
    stage.Mouse_Move(90, 90, 100, 100);
    EXPECT_FALSE(stage.Hand_Cursor());
    stage.Char(U'y');
    stage.Char(U'x');
    EXPECT_EQ(out.lines, (std::vector<std::string>{"release", "x"})) << hand;
  }
}

// A clip `c` (a red square at 30..70 inside a clip placed at 0,0) given
// handlers by the frame script, and a button `b` at 80..90 given onPress.
std::vector<std::uint8_t> Clip_Button_Movie() {
  Swf_Writer clip(100, 100, 24);
  clip.Place(1, 1, 30, 30).Show_Frame();
  Swf_Writer w(100, 100, 24);
  w.Background({255, 255, 255}).Rectangle(1, 1, 0, 0, 40, 40, Color{255, 0, 0});
  w.Rectangle(2, 1, 0, 0, 10, 10, Color{0, 0, 255});
  w.Sprite(3, clip);
  swf::testing::Button_Desc b;
  b.records = {{1 | 2 | 4 | 8, 2, 1, {}, {}, {}, {}}};
  w.Button(10, b);
  for (const auto& [depth, character, x, name] : {std::tuple{1, 3, 0, "c"}, std::tuple{2, 10, 80, "b"}}) {
    swf::testing::Place_Desc p;
    p.depth = static_cast<std::uint16_t>(depth);
    p.character = static_cast<std::uint16_t>(character);
    p.matrix = swf::testing::Matrix_Desc::Scale(1, 1, x, x);
    p.name = name;
    w.Place(p);
  }
  Asm a;
  for (const auto& [target, handler] : {std::pair{"c", "onRollOver"}, std::pair{"c", "onRollOut"},
                                        std::pair{"c", "onPress"}, std::pair{"c", "onRelease"},
                                        std::pair{"c", "onReleaseOutside"}, std::pair{"b", "onPress"}})
    a.Get(target).Push({handler}).Function("", {}, Asm().Trace({std::string(target) + " " + handler})).Op(Op::Set_Member);
  w.Do_Action(a.Bytes()).Show_Frame();
  return w.Fws();
}

TEST(Stage_Input, ClipsWithButtonHandlersAnswerTheMouseAsButtonsDo) {
  Stage stage;
  Lines out;
  stage.set_script_outside(&out);
  Load(stage, Clip_Button_Movie());
  struct Step {
    char what;  // m: move, d: down, u: up
    int x, y;
    bool hand;
    std::vector<std::string> traced;
  } steps[] = {
      {'m', 10, 10, false, {}},
      {'m', 50, 50, true, {"c onRollOver"}},
      {'d', 50, 50, true, {"c onPress"}},
      {'u', 50, 50, true, {"c onRelease"}},
      {'d', 50, 50, true, {"c onPress"}},
      {'m', 10, 10, false, {}},
      {'u', 10, 10, false, {"c onReleaseOutside"}},
      {'m', 50, 50, true, {"c onRollOver"}},
      {'m', 85, 85, true, {"c onRollOut"}},
      {'d', 85, 85, true, {"b onPress"}},
  };
  for (const Step& s : steps) {
    out.lines.clear();
    if (s.what == 'm') stage.Mouse_Move(s.x, s.y, 100, 100);
    if (s.what == 'd') stage.Mouse_Down(s.x, s.y, 100, 100);
    if (s.what == 'u') stage.Mouse_Up(s.x, s.y, 100, 100);
    EXPECT_EQ(out.lines, s.traced) << s.what << " " << s.x;
    EXPECT_EQ(stage.Hand_Cursor(), s.hand) << s.what << " " << s.x;
  }
}

}  // namespace
}  // namespace tivolda::flash
