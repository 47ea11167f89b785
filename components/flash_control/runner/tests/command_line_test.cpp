// flashrun's command line and input scripts: what each takes and refuses.
#include <gtest/gtest.h>

#include "command_line.hpp"
#include "input_script.hpp"

namespace tivolda::flash {
namespace {

TEST(CommandLine, OptionsAndTheMovie) {
  const Command_Line c = Parse_Command_Line({"--frames", "3", "--size", "640x480", "--shot", "a.png", "--shots", "d",
                                            "m.swf", "--trace", "t.txt", "--input", "i.txt", "--audio", "a.wav"});
  ASSERT_TRUE(c.options) << c.error;
  EXPECT_EQ(c.options->movie, "m.swf");
  EXPECT_EQ(c.options->frames, 3);
  EXPECT_EQ(c.options->width, std::optional<int>(640));
  EXPECT_EQ(c.options->height, std::optional<int>(480));
  EXPECT_EQ(c.options->shot, std::optional<std::string>("a.png"));
  EXPECT_EQ(c.options->shots, std::optional<std::string>("d"));
  EXPECT_EQ(c.options->trace, std::optional<std::string>("t.txt"));
  EXPECT_EQ(c.options->input, std::optional<std::string>("i.txt"));
  EXPECT_EQ(c.options->audio, std::optional<std::string>("a.wav"));
  const Command_Line plain = Parse_Command_Line({"movie.swf"});
  ASSERT_TRUE(plain.options);
  EXPECT_EQ(plain.options->frames, 10);
  EXPECT_FALSE(plain.options->width || plain.options->shot || plain.options->trace);
  EXPECT_TRUE(Parse_Command_Line({"--help"}).help);
}

TEST(CommandLine, BadUsageSaysWhy) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{}, "no movie"},
      {{"--frames", "3"}, "no movie"},
      {{"a.swf", "b.swf"}, "one movie"},
      {{"--frames", "0", "a.swf"}, "--frames"},
      {{"--frames", "-2", "a.swf"}, "--frames"},
      {{"--frames", "x", "a.swf"}, "--frames"},
      {{"--frames", "99999999999999999999", "a.swf"}, "--frames"},
      {{"a.swf", "--frames"}, "--frames wants"},
      {{"--size", "640", "a.swf"}, "--size"},
      {{"--size", "0x10", "a.swf"}, "--size"},
      {{"--size", "9000x10", "a.swf"}, "--size"},
      {{"--size", "10x", "a.swf"}, "--size"},
      {{"--shot", "", "a.swf"}, "--shot"},
      {{"--colour", "red", "a.swf"}, "unknown option"},
  };
  for (const Case& c : cases) {
    const Command_Line parsed = Parse_Command_Line(c.args);
    EXPECT_FALSE(parsed.options) << c.says;
    EXPECT_NE(parsed.error.find(c.says), std::string::npos) << parsed.error;
  }
}

TEST(InputScript, EventsBetweenWaits) {
  std::string error;
  const auto script = Parse_Input(
      "mouse_move 10 20.5\r\n# a comment\n\nwait\nmouse_down 1 2\nmouse_up 3 4\nkey_down 37\nkey_up 37\n"
      "char U+4E2D\nwait\nwait\n",
      error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->frames.size(), 4u);
  ASSERT_EQ(script->frames[0].size(), 1u);
  EXPECT_EQ(script->frames[0][0].kind, Input_Event::Kind::Mouse_Move);
  EXPECT_DOUBLE_EQ(script->frames[0][0].y, 20.5);
  ASSERT_EQ(script->frames[1].size(), 5u);
  EXPECT_EQ(script->frames[1][2].kind, Input_Event::Kind::Key_Down);
  EXPECT_EQ(script->frames[1][2].code, 37);
  EXPECT_EQ(script->frames[1][4].ch, U'\u4E2D');
  EXPECT_TRUE(script->frames[2].empty());
  EXPECT_EQ(script->Before_Frame(2), &script->frames[1]);
  EXPECT_EQ(script->Before_Frame(5), nullptr);

  for (const char* bad : {"jump 1 2", "mouse_move 1", "mouse_move a b", "key_down -1", "char 4E2D", "char U+D800",
                          "wait now", "key_up 70000"}) {
    EXPECT_FALSE(Parse_Input(std::string("wait\n") + bad + "\n", error)) << bad;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace tivolda::flash
