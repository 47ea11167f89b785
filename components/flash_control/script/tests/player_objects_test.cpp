// Key, Mouse, Stage, Selection, Color, TextFormat and System: what they
// report from the host and what their listeners hear.
#include "builtins/player/host_events.hpp"
#include "library_helpers.hpp"

namespace tivolda::flash::script::testing {
namespace {

// Adds a listener object to `broadcaster` that traces "<name> <args...>" for each message.
void Listen(Lib& l, const char* broadcaster, std::initializer_list<const char*> messages) {
  Asm a;
  a.Push({"listener", 0, "Object"}).Op(Op::New_Object).Op(Op::Define_Local);
  for (const char* m : messages) {
    Asm body;
    body.Push({m});
    body.Get("arguments").Push({" "}).Op(Op::Stack_Swap);
    body.Push({1}).Op(Op::Stack_Swap).Push({"join"}).Op(Op::Call_Method);
    body.Push({" "}).Op(Op::Stack_Swap).Op(Op::Add2).Op(Op::Add2).Op(Op::Trace);
    a.Get("listener").Push({m}).Function("", {}, body).Op(Op::Set_Member);
  }
  a.Get("listener").Push({1}).Get(broadcaster).Push({"addListener"}).Op(Op::Call_Method).Op(Op::Pop);
  l.session().Run(a);
}

TEST(Input_Objects, ListenersHearTheHost) {
  Lib l;
  Listen(l, "Key", {"onKeyDown", "onKeyUp"});
  Listen(l, "Mouse", {"onMouseDown", "onMouseWheel"});
  Listen(l, "Stage", {"onResize"});
  l.host().last_key = 37;
  Key_Pressed(l.vm());
  Key_Released(l.vm());
  Mouse_Changed(l.vm(), Mouse_Event::Down);
  Mouse_Changed(l.vm(), Mouse_Event::Move);  // nobody listens
  Mouse_Changed(l.vm(), Mouse_Event::Wheel, -3);
  Stage_Resized(l.vm());  // scaled: no resize
  l.Set(l.Path("Stage"), "scaleMode", S("NOSCALE"));
  Stage_Resized(l.vm());
  EXPECT_EQ(l.host().lines,
            (std::vector<std::string>{"onKeyDown ", "onKeyUp ", "onMouseDown ", "onMouseWheel -3", "onResize "}));
}

TEST(Input_Objects, WhatTheyReport) {
  Run_Library_Cases({
      {"Key.LEFT", [](Lib& l) { return l.Get(l.Path("Key"), "LEFT"); }, "37"},
      {"Key.isDown", [](Lib& l) {
         l.host().keys_down[32] = true;
         return S((l.Str(l.Call(l.Path("Key"), "isDown", {N(32)})) + l.Str(l.Call(l.Path("Key"), "isDown", {N(33)}))).c_str());
       }, "truefalse"},
      {"Key.getCode and getAscii", [](Lib& l) {
         l.host().last_key = 65;
         l.host().last_ascii = 97;
         return S((l.Str(l.Call(l.Path("Key"), "getCode")) + "," + l.Str(l.Call(l.Path("Key"), "getAscii"))).c_str());
       }, "65,97"},
      {"Key's properties are locked", [](Lib& l) {
         l.Set(l.Path("Key"), "LEFT", N(1));
         return l.Get(l.Path("Key"), "LEFT");
       }, "37"},
      {"Mouse.hide and show give whether it was shown", [](Lib& l) {
         const Value m = l.Path("Mouse");
         std::string out;
         for (const char* method : {"hide", "hide", "show", "show"}) out += l.Str(l.Call(m, method));
         out += l.host().mouse_shown ? "+" : "-";
         return S(out.c_str());
       }, "1001+"},
      {"Stage size from the host", [](Lib& l) {
         l.host().stage_width = 320;
         return l.Get(l.Path("Stage"), "width");
       }, "320"},
      {"scaleMode by name in any case; others are ignored", [](Lib& l) {
         const Value stage = l.Path("Stage");
         l.Set(stage, "scaleMode", S("exactfit"));
         l.Set(stage, "scaleMode", S("thishasnoborder"));
         return S((l.Str(l.Get(stage, "scaleMode")) + "|" + To_Utf8(l.host().scale_mode)).c_str());
       }, "exactFit|exactFit"},
      {"align letters in their order", [](Lib& l) {
         l.Set(l.Path("Stage"), "align", S("bRtxl"));
         return l.Get(l.Path("Stage"), "align");
       }, "LTRB"},
      {"System.capabilities", [](Lib& l) {
         const Value c = l.Path("System.capabilities");
         return S((l.Str(l.Get(c, "version")) + "|" + l.Str(l.Get(c, "playerType")) + "|" + l.Str(l.Get(c, "hasMP3"))).c_str());
       }, "WIN 9,0,999,0|StandAlone|true"},
  });
}

TEST(Input_Objects, FocusMovesWithItsEvents) {
  Lib l;
  const Clip_Id a = l.host().Add(Fake_Host::kRoot, u"a");
  const Clip_Id b = l.host().Add(Fake_Host::kRoot, u"b");
  Listen(l, "Selection", {"onSetFocus"});
  Asm set;
  const auto focus = [&set](Item target) {
    set.Push({target, 1}).Get("Selection").Push({"setFocus"}).Op(Op::Call_Method).Op(Op::Trace);
  };
  focus("_level0.a");  // a clip without focusEnabled
  set.Get("a").Push({"focusEnabled", true}).Op(Op::Set_Member);
  focus("_level0.a");  // taken, and still false
  set.Push({0}).Get("Selection").Push({"getFocus"}).Op(Op::Call_Method).Op(Op::Trace);
  focus("nothing");
  set.Push({"focusEnabled", true}).Op(Op::Set_Variable);
  focus("_level0");  // a level's root never
  l.session().Run(set);
  EXPECT_EQ(l.host().focus, a);
  Focus_Moved(l.vm(), a, b);
  EXPECT_EQ(l.host().lines, (std::vector<std::string>{"false", "onSetFocus null _level0.a", "false", "_level0.a", "false",
                                                      "false", "onSetFocus _level0.a _level0.b"}));
  Asm clear;
  clear.Push({Null{}, 1}).Get("Selection").Push({"setFocus"}).Op(Op::Call_Method).Op(Op::Trace);
  l.session().Run(clear);
  EXPECT_EQ(l.host().focus, 0u);
  EXPECT_EQ(l.host().lines.back(), "true");
}

TEST(Color_Class, ThroughTheClipsColourTransform) {
  Run_Library_Cases({
      {"defaults", [](Lib& l) {
         l.host().Add(Fake_Host::kRoot, u"mc");
         const Value t = l.Call(l.New("Color", {S("mc")}), "getTransform");
         return S((l.Str(l.Get(t, "ra")) + "," + l.Str(l.Get(t, "rb")) + "," + l.Str(l.Get(t, "aa"))).c_str());
       }, "100,0,100"},
      {"setRGB", [](Lib& l) {
         const Clip_Id id = l.host().Add(Fake_Host::kRoot, u"mc");
         const Value c = l.New("Color", {Value::Of(l.vm().Clip_Object(id))});
         l.Call(c, "setRGB", {N(0x14283C)});
         return S((l.Str(l.Call(c, "getRGB")) + "," + std::to_string(l.host().At(id).color.mult[0]) + "," +
                   std::to_string(l.host().At(id).color.add[2]))
                      .c_str());
       }, "1321020,0,60"},
      {"setTransform keeps 1/256 steps cut toward zero", [](Lib& l) {
         l.host().Add(Fake_Host::kRoot, u"mc");
         const Value c = l.New("Color", {S("mc")});
         Object* t = l.vm().New_Object();
         t->Put(u"ra", N(1));
         t->Put(u"ga", N(-10));
         t->Put(u"ab", N(80));
         l.Call(c, "setTransform", {Value::Of(t)});
         const Value back = l.Call(c, "getTransform");
         return S((l.Str(l.Get(back, "ra")) + "," + l.Str(l.Get(back, "ga")) + "," + l.Str(l.Get(back, "ba")) + "," +
                   l.Str(l.Get(back, "ab")))
                      .c_str());
       }, "0.78125,-9.765625,100,80"},
      {"negative offsets in getRGB", [](Lib& l) {
         l.host().Add(Fake_Host::kRoot, u"mc");
         const Value c = l.New("Color", {S("mc")});
         Object* t = l.vm().New_Object();
         t->Put(u"rb", N(-1));
         l.Call(c, "setTransform", {Value::Of(t)});
         return l.Call(c, "getRGB");
       }, "-65536"},
      {"without a clip", [](Lib& l) { return l.Call(l.New("Color"), "getRGB"); }, "undefined"},
  });
}

TEST(Text_Format, FieldsKeptByTheirKind) {
  const auto field = [](const char* name, Value v) {
    return [name, v](Lib& l) {
      const Value f = l.New("TextFormat");
      l.Set(f, name, v);
      return S((l.Str(l.Get(f, name)) + " " + To_Utf8(l.vm().Type_Of(l.Get(f, name)))).c_str());
    };
  };
  Run_Library_Cases({
      {"constructor", [](Lib& l) {
         const Value f = l.New("TextFormat", {S("str"), N(-2), N(0xFF00FF), B(true), B(true), B(true),
                                              S("http://www.google.com"), S("_self"), S("center"), N(2), N(2), N(2)});
         std::string out;
         for (const char* n : {"font", "size", "color", "bold", "url", "target", "align", "leftMargin", "indent", "leading",
                               "display", "tabStops"})
           out += l.Str(l.Get(f, n)) + ",";
         return S(out.c_str());
       }, "str,-2,16711935,true,http://www.google.com,_self,center,2,2,null,block,null,"},
      {"size of NaN", field("size", Value{}), "null null"},
      {"size of a text", field("size", S("x")), "-2147483648 number"},
      {"size cut toward zero", field("size", N(-0.5)), "0 number"},
      {"margins are not negative", field("leftMargin", N(-1)), "0 number"},
      {"an infinite margin", field("rightMargin", N(1.0 / 0.0)), "-2147483648 number"},
      {"colour as unsigned", field("color", N(-1)), "4294967295 number"},
      {"bold of a text", field("bold", S("0")), "true boolean"},
      {"align by name in any case", field("align", S("RiGhT")), "right string"},
      {"align of anything else is ignored", field("align", S("middle")), "null null"},
      {"tab stops of a text: one per character", field("tabStops", S("ab")), "-2147483648,-2147483648 object"},
      {"tab stops of a number", field("tabStops", N(4)), "null null"},
      {"font of a number", field("font", N(12)), "12 string"},
      {"letterSpacing hidden before 8", [](Lib& l) { return l.Get(l.New("TextFormat"), "letterSpacing"); }, "undefined", 7},
  });
}

TEST(Quiet_Objects, AsAPlayerWithoutDevices) {
  Run_Library_Cases({
      {"Camera.get finds none", [](Lib& l) { return l.Call(l.Path("Camera"), "get"); }, "null"},
      {"Microphone.get finds none", [](Lib& l) { return l.Call(l.Path("Microphone"), "get"); }, "null"},
      {"a print job does not start", [](Lib& l) { return l.Call(l.New("PrintJob"), "start"); }, "false"},
      {"page sizes come with the first job", [](Lib& l) {
         const Value proto = l.Path("PrintJob.prototype");
         const bool before = l.vm().Has_Own(proto.object(), u"pageWidth");
         l.New("PrintJob");
         return S((std::string(before ? "t" : "f") + (l.vm().Has_Own(proto.object(), u"pageWidth") ? "t" : "f")).c_str());
       }, "ft"},
      {"no screen reader", [](Lib& l) { return l.Call(l.Path("Accessibility"), "isActive"); }, "false"},
      {"the local connection opens", [](Lib& l) { return l.Call(l.New("NetConnection"), "connect", {Value::Null()}); },
       "true"},
      {"a server is not reached", [](Lib& l) { return l.Call(l.New("NetConnection"), "connect", {S("rtmp://x")}); },
       "false"},
      {"hideBuiltInItems", [](Lib& l) {
         const Value menu = l.New("ContextMenu");
         l.Call(menu, "hideBuiltInItems");
         return l.Get(l.Get(menu, "builtInItems"), "zoom");
       }, "false"},
      {"a menu's copy shares its built-in items and copies its custom ones", [](Lib& l) {
         const Value menu = l.New("ContextMenu");
         l.Call(l.Get(menu, "customItems"), "push", {l.New("ContextMenuItem", {S("one")})});
         const Value copy = l.Call(menu, "copy");
         const bool shared = l.Get(copy, "builtInItems").object() == l.Get(menu, "builtInItems").object();
         const Value item = l.Get(l.Get(copy, "customItems"), "0");
         const bool copied = item.object() != l.Get(l.Get(menu, "customItems"), "0").object();
         return S((std::string(shared ? "shared " : "") + (copied ? "copied " : "") + l.Str(l.Get(item, "caption"))).c_str());
       }, "shared copied one"},
      {"menu items' defaults", [](Lib& l) {
         const Value item = l.New("ContextMenuItem", {S("x")});
         return S((l.Str(l.Get(item, "enabled")) + l.Str(l.Get(item, "separatorBefore")) + l.Str(l.Get(item, "visible"))).c_str());
       }, "truefalsetrue"},
  });
}

}  // namespace
}  // namespace tivolda::flash::script::testing
