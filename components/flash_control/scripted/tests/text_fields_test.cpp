// Text fields driven by scripts, in movies made in code: fields made by
// createTextField, their properties as scripts set and read them, the
// bound variable both ways, TextFormat ranges and htmlText, focus and
// characters typed into an input field with restrict and maxChars.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assembler.hpp"
#include "edit_text.hpp"
#include "scripted_movie.hpp"

namespace tivolda::flash {
namespace {

using script::Op;
using script::testing::Asm;

struct Lines : Scripted_Movie::Outside {
  std::vector<std::string> lines;
  void Trace(std::string_view s) override { lines.emplace_back(s); }
};

// Builds and starts a movie within its constructor, so a test can read the traced lines at once
// and then go on with Run, keys or frames. The movie's Spans point into code, and scripted and
// tree use the members above them, so the order of declaration must stay.
struct Field_Movie {
  std::shared_ptr<Movie> movie = std::make_shared<Movie>();
  std::vector<std::shared_ptr<std::vector<std::uint8_t>>> code;
  Lines out;
  std::unique_ptr<Scripted_Movie> scripted;
  std::unique_ptr<Display_Tree> tree;

  // One frame whose script makes field `t` (10, 20, 100 x 30) then runs `body`.
  explicit Field_Movie(const Asm& body, int version = 8) {
    movie->version = version;
    movie->frame_rate = 12;
    movie->stage = {0, 4000, 0, 4000};
    movie->main.frames.resize(1);
    Asm a;
    // Arguments are pushed last first, then the count 6 and the object: _root.createTextField("t",
    // 1, 10, 20, 100, 30).
    a.Push({30, 100, 20, 10, 1, "t", 6, "_root"}).Op(Op::Get_Variable).Push({"createTextField"}).Op(Op::Call_Method);
    a.Op(Op::Pop);
    // Two action tags in one frame run in this order, so the field exists when the body starts.
    movie->main.frames[0].tags.push_back(Actions(a));
    movie->main.frames[0].tags.push_back(Actions(body));
    scripted = std::make_unique<Scripted_Movie>(movie, out, u"file:///movie.swf");
    tree = std::make_unique<Display_Tree>(movie, Display_Limits{}, scripted.get());
    // Plays the only frame; the body's traces are in out when this returns.
    scripted->Start(*tree);
  }
  Do_Action Actions(const Asm& a) {
    // A heap block for each script keeps its bytes in place when Run adds more scripts to the
    // list.
    code.push_back(std::make_shared<std::vector<std::uint8_t>>(a.Bytes()));
    return Do_Action{Span{code.back()->data(), code.back()->size()}};
  }
  void Run(const Asm& a) {
    // Runs a script between frames, then whatever events it left waiting.
    scripted->vm().Run(Actions(a).actions, 1);
    scripted->Run_Pending();
  }
  // Looks only among the root's direct children and gives null if none is named "t". The tree owns
  // the instance, so the pointer is for use at once, not for keeping.
  Edit_Text_Instance* Field() {
    for (auto& [depth, child] : tree->root().list)
      if (child->name == "t") return As<Edit_Text_Instance>(child.get());
    return nullptr;
  }
};

// t.<name> = value; trace(t.<name>)
Asm Set_And_Trace(const std::string& name, script::testing::Item value) {
  // Set_Member uses up the object, the name and the value, so the field is fetched again for
  // reading back.
  Asm a;
  a.Get("t").Push({name, value}).Op(Op::Set_Member);
  a.Get("t").Push({name}).Op(Op::Get_Member).Op(Op::Trace);
  return a;
}

TEST(Text_Fields, PropertiesKeepWhatScriptsSetAsAdobesPlayerConvertsIt) {
  struct Case {
    std::string name;
    script::testing::Item value;
    std::string shown;
  };
  // Values a property can't hold are converted, not refused: textColor -1 keeps its low 24 bits,
  // 0xFFFFFF or 16777215; an unknown type reads back as "dynamic" and an unknown autoSize as
  // "none"; maxChars 0, no limit, reads as null.
  const std::vector<Case> cases = {
      {"text", "hello", "hello"},        {"text", 0.5, "0.5"},
      {"maxChars", 0, "null"},           {"maxChars", 7, "7"},
      {"restrict", "a-z", "a-z"},        {"variable", "", "null"},
      {"type", "input", "input"},        {"type", "other", "dynamic"},
      {"textColor", -1, "16777215"},     {"backgroundColor", 255, "255"},
      {"autoSize", "center", "center"},  {"autoSize", "sideways", "none"},
      {"border", 1, "true"},             {"multiline", "", "false"},
  };
  for (const Case& c : cases) {
    // A new movie for each case, so that no property set by one can colour the next.
    Field_Movie m(Set_And_Trace(c.name, c.value));
    // Must be an ASSERT: the next line reads lines[0], which isn't there if nothing was traced.
    ASSERT_EQ(m.out.lines.size(), 1u) << c.name;
    EXPECT_EQ(m.out.lines[0], c.shown) << c.name;
  }
}

TEST(Text_Fields, CreatedFieldsAreObjectsWithTheirPlaceAndSize) {
  Asm a;
  a.Get("t").Op(Op::Type_Of).Op(Op::Trace);
  a.Get("t._x").Op(Op::Trace);
  a.Get("t._width").Op(Op::Trace);
  a.Get("t").Push({"length"}).Op(Op::Get_Member).Op(Op::Trace);
  a.Push({0}).Get("t").Push({"getDepth"}).Op(Op::Call_Method).Op(Op::Trace);
  Field_Movie m(a);
  // A text field's type is "object", unlike a clip's "movieclip". The length is 0 as no text has
  // been set, and the depth 1 is the one given to createTextField.
  EXPECT_EQ(m.out.lines, (std::vector<std::string>{"object", "10", "100", "0", "1"}));
}

TEST(Text_Fields, HtmlTextIsWrittenBackWithEachRunsFormat) {
  Asm a;
  a.Get("t").Push({"html", true}).Op(Op::Set_Member);
  a.Get("t").Push({"htmlText", "<b>bold</b> plain"}).Op(Op::Set_Member);
  a.Get("t").Push({"htmlText"}).Op(Op::Get_Member).Op(Op::Trace);
  a.Get("t").Push({"text"}).Op(Op::Get_Member).Op(Op::Trace);
  Field_Movie m(a);
  ASSERT_EQ(m.out.lines.size(), 2u);
  // What comes back is written anew from the formats, not the string that was set: tags in
  // capitals, a paragraph around the line, and the default font named once because both runs share
  // it. Only the first run has the B tag.
  EXPECT_EQ(m.out.lines[0],
            "<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" "
            "KERNING=\"0\"><B>bold</B> plain</FONT></P>");
  EXPECT_EQ(m.out.lines[1], "bold plain");
}

TEST(Text_Fields, TextFormatRangesAndTheNewTextFormat) {
  Asm a;
  a.Get("t").Push({"text", "abcdef"}).Op(Op::Set_Member);
  a.Push({"f", 0, "TextFormat"}).Op(Op::New_Object).Op(Op::Set_Variable);
  a.Get("f").Push({"bold", true}).Op(Op::Set_Member);
  a.Get("f").Push({"size", 30}).Op(Op::Set_Member);
  // setTextFormat(0, 2, f): the end is not included, so only "a" and "b" become bold and size 30.
  a.Get("f").Push({2, 0, 3, "t"}).Op(Op::Get_Variable).Push({"setTextFormat"}).Op(Op::Call_Method).Op(Op::Pop);
  // getTextFormat(0, 2) shares bold; getTextFormat(1, 4) is mixed: null.
  a.Push({2, 0, 2, "t"}).Op(Op::Get_Variable).Push({"getTextFormat"}).Op(Op::Call_Method).Push({"bold"}).Op(Op::Get_Member).Op(Op::Trace);
  a.Push({4, 1, 2, "t"}).Op(Op::Get_Variable).Push({"getTextFormat"}).Op(Op::Call_Method).Push({"bold"}).Op(Op::Get_Member).Op(Op::Trace);
  // With one index, getTextFormat(5) reads the single character "f", which lies beyond the
  // formatted range and still has size 12.
  a.Push({5, 1, "t"}).Op(Op::Get_Variable).Push({"getTextFormat"}).Op(Op::Call_Method).Push({"size"}).Op(Op::Get_Member).Op(Op::Trace);
  // replaceText(1, 3, "XY") keeps the text's format of where it goes.
  a.Push({"XY", 3, 1, 3, "t"}).Op(Op::Get_Variable).Push({"replaceText"}).Op(Op::Call_Method).Op(Op::Pop);
  // Characters 1 and 2, "bc", give way to "XY": "abcdef" becomes "aXYdef".
  a.Get("t").Push({"text"}).Op(Op::Get_Member).Op(Op::Trace);
  a.Push({0, "t"}).Op(Op::Get_Variable).Push({"getNewTextFormat"}).Op(Op::Call_Method).Push({"font"}).Op(Op::Get_Member).Op(Op::Trace);
  Field_Movie m(a);
  EXPECT_EQ(m.out.lines, (std::vector<std::string>{"true", "null", "12", "aXYdef", "Times New Roman"}));
}

TEST(Text_Fields, NegativeFormatIndexesAndTwoUnitLineBreaks) {
  Asm a;
  // Both units of the line break count towards the length: 2 + 2 + 2 = 6.
  a.Get("t").Push({"text", "ab\r\ncd"}).Op(Op::Set_Member);
  a.Get("t").Push({"length"}).Op(Op::Get_Member).Op(Op::Trace);
  a.Push({"f", 0, "TextFormat"}).Op(Op::New_Object).Op(Op::Set_Variable);
  a.Get("f").Push({"bold", true}).Op(Op::Set_Member);
  // setTextFormat(-3, f) sets nothing; getTextFormat(-1, 1) reads from the start.
  a.Get("f").Push({-3, 2, "t"}).Op(Op::Get_Variable).Push({"setTextFormat"}).Op(Op::Call_Method).Op(Op::Pop);
  // "false" rather than "null" or "true": the negative index above made no character bold, and the
  // range read here has one format throughout.
  a.Push({1, -1, 2, "t"}).Op(Op::Get_Variable).Push({"getTextFormat"}).Op(Op::Call_Method).Push({"bold"}).Op(Op::Get_Member).Op(Op::Trace);
  a.Push({1, -1, 2, "t"}).Op(Op::Get_Variable).Push({"getTextFormat"}).Op(Op::Call_Method).Push({"size"}).Op(Op::Get_Member).Op(Op::Trace);
  Field_Movie m(a);
  EXPECT_EQ(m.out.lines, (std::vector<std::string>{"6", "false", "12"}));
}

TEST(Text_Fields, TheBoundVariableShowsInTheFieldAndFollowsItsText) {
  Asm a;
  a.Set("score", 5);
  // The variable already has a value when it is bound, and the field takes it over: the text reads
  // "5" at once.
  a.Get("t").Push({"variable", "score"}).Op(Op::Set_Member);
  a.Get("t").Push({"text"}).Op(Op::Get_Member).Op(Op::Trace);
  // The other direction: setting the text writes "12" to score without waiting for a frame.
  a.Get("t").Push({"text", "12"}).Op(Op::Set_Member);
  a.Get("score").Op(Op::Trace);
  Field_Movie m(a);
  // A change of the variable shows in the field by the next frame.
  m.Run(Asm().Set("score", 99));
  m.scripted->Next_Frame();
  Edit_Text_Instance* field = m.Field();
  ASSERT_NE(field, nullptr);
  const Edit_Field* live = field->live.get();
  ASSERT_NE(live, nullptr);
  // Reads the field itself instead of asking a script for t.text, so it checks what the field
  // holds after the frame.
  EXPECT_EQ(live->text().text(), u"99");
  EXPECT_EQ(m.out.lines, (std::vector<std::string>{"5", "12"}));
}

TEST(Text_Fields, TypingGoesIntoTheFocusedInputFieldWithItsLimits) {
  Asm a;
  a.Get("t").Push({"type", "input"}).Op(Op::Set_Member);
  a.Get("t").Push({"restrict", "a-z"}).Op(Op::Set_Member);
  a.Get("t").Push({"maxChars", 4}).Op(Op::Set_Member);
  a.Get("t").Push({"variable", "typed"}).Op(Op::Set_Member);
  a.Get("t").Push({"onChanged"}).Function("", {}, Asm().Trace({"changed"})).Op(Op::Set_Member);
  // Selection.setFocus("t"): the characters sent below name no field and go to the one with the
  // focus.
  a.Push({"t", 1, "Selection"}).Op(Op::Get_Variable).Push({"setFocus"}).Op(Op::Call_Method).Op(Op::Pop);
  Field_Movie m(a);
  for (char32_t c : std::u32string(U"aB1bcde")) m.scripted->Character(c);
  m.scripted->Key(true, 8);  // backspace
  m.Run(Asm().Get("typed").Op(Op::Trace).Push({0, "Selection"}).Op(Op::Get_Variable).Push({"getCaretIndex"})
            .Op(Op::Call_Method).Op(Op::Trace));
  // a, b, c, d typed (B and 1 are not allowed, e is past maxChars), then one taken back.
  EXPECT_EQ(m.out.lines, (std::vector<std::string>{"changed", "changed", "changed", "changed", "changed", "abc", "3"}));
}

}  // namespace
}  // namespace tivolda::flash
