// Text fields drawn as scripts set them: a field made by createTextField
// with its text, colours, border and background from a script, and a
// placed field (device font) and one bound to a variable showing the text
// their scripts give.
#include <string>
#include <vector>

#include "assembler.hpp"
#include "stage_test_support.hpp"

namespace tivolda::flash {
namespace {

using script::Op;
using script::testing::Asm;
using stage_testing::Color;
using stage_testing::Picture_Of;
using stage_testing::Rgb;
using stage_testing::Swf_Writer;
using tivolda::swf::testing::Edit_Text_Desc;
using tivolda::swf::testing::Font_Desc;
using tivolda::swf::testing::Place_Desc;

// Pixels of the rectangle that are mostly red (letters in 0xFF0000).
int Red_Pixels(const Surface& s, int x0, int y0, int x1, int y1) {
  int red = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) red += (Rgb(s, x, y) >> 16) > 0xC0 && (Rgb(s, x, y) & 0xFF) < 0x40;
  return red;
}

// t.<name> = value
Asm& Set(Asm& a, const char* name, script::testing::Item v) { return a.Get("t").Push({name, v}).Op(Op::Set_Member); }

TEST(Script_Text, AFieldMadeByAScriptShowsItsTextColoursBorderAndBackground) {
  Asm a;
  a.Push({30, 80, 10, 10, 1, "t", 6, "_root"}).Op(Op::Get_Variable).Push({"createTextField"}).Op(Op::Call_Method);
  a.Op(Op::Pop);
  Set(a, "text", "HHHH");
  Set(a, "textColor", 0xFF0000);
  Set(a, "border", true);
  Set(a, "background", true);
  Set(a, "backgroundColor", 0x0000FF);
  a.Op(Op::Stop);
  Swf_Writer w(100, 50, 12);
  w.Background({0, 128, 0}).Do_Action(a.Bytes()).Show_Frame();
  const Surface s = Picture_Of(w.Fws(), 100, 50);
  EXPECT_EQ(Rgb(s, 5, 20), 0x008000u);   // outside the field
  EXPECT_EQ(Rgb(s, 10, 25), 0x000000u);  // the border's left side
  EXPECT_EQ(Rgb(s, 85, 35), 0x0000FFu);  // the background past the text
  EXPECT_GT(Red_Pixels(s, 11, 11, 60, 39), 20);  // the letters
}

TEST(Script_Text, PlacedFieldsShowTheTextTheirScriptsGive) {
  struct Case {
    const char* what;
    std::string variable;
    Asm script;
  };
  std::vector<Case> cases;
  cases.push_back({"text set", "", std::move(Asm().Get("t").Push({"text", "HHHH"}).Op(Op::Set_Member))});
  cases.push_back({"variable set", "shown", std::move(Asm().Set("shown", "HHHH"))});
  for (Case& c : cases) {
    Edit_Text_Desc e;
    e.x0 = 200;
    e.x1 = 1800;
    e.y0 = 200;
    e.y1 = 800;
    e.text = "";
    e.font = 7;
    e.height = 400;
    e.color = Color{255, 0, 0, 255};
    e.variable = c.variable;
    Font_Desc device;  // a font without glyphs: the text shows in a device font
    device.name = "_sans";
    device.layout = false;
    Swf_Writer w(100, 50, 12);
    c.script.Op(Op::Stop);
    Place_Desc place;
    place.character = 1;
    place.name = "t";
    w.Background({255, 255, 255}).Font(7, 2, device).Edit_Text(1, e).Place(place);
    w.Do_Action(c.script.Bytes()).Show_Frame();
    const Surface s = Picture_Of(w.Fws(), 100, 50, 1);
    EXPECT_GT(Red_Pixels(s, 10, 10, 60, 40), 20) << c.what;
  }
}

}  // namespace
}  // namespace tivolda::flash
