// Buttons following the mouse: the states they show, the transitions they
// report, push buttons holding a press, menu buttons answering a press made
// elsewhere, the hit area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_test_support.hpp"

namespace tivolda::flash {
namespace {

using display_testing::At;
using display_testing::Characters;
using display_testing::Color;
using display_testing::Movie_Of;
using display_testing::Recorder;
using display_testing::Swf_Writer;
using namespace swf::testing;

using C = Button_Action::Condition;

// Two buttons side by side on a 200 x 100 stage: up shows shape 1, over 2,
// down 3; the hit area is the 40 x 40 square of shape 4 at (10, 10) and
// (110, 10). The second is a menu button.
std::shared_ptr<const Movie> Two_Buttons() {
  Swf_Writer w(200, 100, 12);
  w.Rectangle(1, 1, 0, 0, 40, 40, Color{255, 0, 0}).Rectangle(2, 1, 0, 0, 40, 40, Color{0, 255, 0});
  w.Rectangle(3, 1, 0, 0, 40, 40, Color{0, 0, 255}).Rectangle(4, 1, 0, 0, 40, 40, Color{0, 0, 0});
  Button_Desc b;
  b.records = {{1, 1, 1, {}, {}, {}, {}}, {2, 2, 1, {}, {}, {}, {}}, {4, 3, 1, {}, {}, {}, {}}, {8, 4, 2, {}, {}, {}, {}}};
  Button_Desc menu = b;
  menu.track_as_menu = true;
  w.Button(10, b).Button(11, menu);
  w.Place(1, 10, 10, 10).Place(2, 11, 110, 10).Show_Frame();
  return Movie_Of(w.Fws());
}

Point Px(double x, double y) { return {x * 20, y * 20}; }

TEST(Buttons, StatesAndTransitionsFollowTheMouse) {
  struct Step {
    char action;  // m move, d down, u up
    double x, y;
    int push_shows, menu_shows;  // the character each button shows
    std::vector<std::string> events;
  };
  const std::string push = "button 10 ", menu = "button 11 ";
  const auto ev = [](const std::string& who, int condition) { return who + std::to_string(condition); };
  const Step steps[] = {
      {'m', 5, 5, 1, 1, {}},                                                    // away from both
      {'m', 20, 20, 2, 1, {ev(push, C::Idle_To_Over_Up)}},                      // over the push button
      {'d', 20, 20, 3, 1, {ev(push, C::Over_Up_To_Over_Down)}},                 // pressed
      {'m', 120, 20, 2, 1, {ev(push, C::Over_Down_To_Out_Down)}},               // dragged away: held
      {'m', 20, 20, 3, 1, {ev(push, C::Out_Down_To_Over_Down)}},                // back over it
      {'u', 20, 20, 2, 1, {ev(push, C::Over_Down_To_Over_Up)}},                 // release
      {'d', 20, 20, 3, 1, {ev(push, C::Over_Up_To_Over_Down)}},
      {'m', 5, 5, 2, 1, {ev(push, C::Over_Down_To_Out_Down)}},
      {'u', 5, 5, 1, 1, {ev(push, C::Out_Down_To_Idle)}},                       // release outside
      {'d', 5, 5, 1, 1, {}},                                                    // pressed on nothing
      {'m', 120, 20, 1, 3, {ev(menu, C::Idle_To_Over_Down)}},                   // a menu answers it
      {'m', 170, 20, 1, 1, {ev(menu, C::Over_Down_To_Idle)}},
      {'m', 120, 20, 1, 3, {ev(menu, C::Idle_To_Over_Down)}},
      {'u', 120, 20, 1, 2, {ev(menu, C::Over_Down_To_Over_Up)}},
      {'m', 20, 20, 2, 1, {ev(menu, C::Over_Up_To_Idle), ev(push, C::Idle_To_Over_Up)}},
      {'m', 50.5, 20, 1, 1, {ev(push, C::Over_Up_To_Idle)}},                    // just outside the hit area
  };
  Recorder events;
  Display_Tree t(Two_Buttons(), {}, &events);
  events.Take();
  EXPECT_EQ(Characters(At(t.root(), 1)), (std::vector<int>{1}));
  for (const Step& s : steps) {
    const Point p = Px(s.x, s.y);
    if (s.action == 'm') t.Mouse_Move(p);
    if (s.action == 'd') t.Mouse_Down(p);
    if (s.action == 'u') t.Mouse_Up(p);
    EXPECT_EQ(Characters(At(t.root(), 1)), (std::vector<int>{s.push_shows})) << s.action << " " << s.x;
    EXPECT_EQ(Characters(At(t.root(), 2)), (std::vector<int>{s.menu_shows})) << s.action << " " << s.x;
    std::vector<std::string> transitions;
    for (const std::string& line : events.Take())
      if (line.rfind("button", 0) == 0) transitions.push_back(line);
    EXPECT_EQ(transitions, s.events) << s.action << " " << s.x;
  }
}

TEST(Buttons, ARemovedButtonLetsTheMouseGo) {
  Swf_Writer w(200, 100, 12);
  w.Rectangle(1, 1, 0, 0, 40, 40, Color{255, 0, 0});
  Button_Desc b;
  b.records = {{1 | 2 | 4 | 8, 1, 1, {}, {}, {}, {}}};
  w.Button(10, b).Place(1, 10, 0, 0).Show_Frame().Remove(1).Show_Frame();
  Display_Tree t(Movie_Of(w.Fws()));
  t.Mouse_Down(Px(10, 10));
  t.Mouse_Move(Px(10, 10));
  EXPECT_NE(t.hot_button(), nullptr);
  t.Advance();
  t.Mouse_Up(Px(10, 10));
  t.Mouse_Move(Px(20, 20));
  EXPECT_EQ(t.hot_button(), nullptr);
}

TEST(Buttons, TheHitAreaFollowsMatricesAndClipsInsideIt) {
  Swf_Writer clip(10, 10, 12);
  clip.Place(1, 4, 50, 0).Show_Frame();  // the hit square, 50 px right inside a clip
  Swf_Writer w(200, 100, 12);
  w.Rectangle(4, 1, 0, 0, 20, 20, Color{}).Sprite(5, clip);
  Button_Desc b;
  b.records = {{8, 5, 1, Matrix_Desc::Scale(2, 1), {}, {}, {}}};
  w.Button(10, b).Place(1, 10, 10, 10).Show_Frame();
  Display_Tree t(Movie_Of(w.Fws()));
  // The square covers x = 10 + 2 * (50 .. 70) = 110 .. 150, y = 10 .. 30.
  struct Case {
    double x, y;
    bool over;
  } cases[] = {{115, 20, true}, {149, 29, true}, {105, 20, false}, {155, 20, false}, {120, 35, false}, {30, 20, false}};
  for (const Case& c : cases) {
    t.Mouse_Move(Px(c.x, c.y));
    EXPECT_EQ(t.hot_button() != nullptr, c.over) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace tivolda::flash
