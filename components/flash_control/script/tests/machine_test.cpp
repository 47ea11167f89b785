// The machine on programs made in code: conversions and operators per
// version, scope, functions and registers, exceptions, prototypes, limits
// and the collector.
#include <gtest/gtest.h>

#include <functional>

#include "run_helpers.hpp"

namespace tivolda::flash::script::testing {
namespace {

using Lines = std::vector<std::string>;

struct Program_Case {
  const char* name;
  int version;
  std::function<void(Asm&)> build;
  Lines expected;
};

void Run_Cases(const std::vector<Program_Case>& cases) {
  for (const auto& c : cases) {
    Session s(c.version);
    Asm a;
    c.build(a);
    EXPECT_EQ(s.Run(a), c.expected) << c.name << " (version " << c.version << ")";
  }
}

TEST(Machine, ConversionsAndOperatorsByVersion) {
  const auto undefined_plus_x = [](Asm& a) { a.Push({Undef{}, "x"}).Ops({Op::Add2, Op::Trace}); };
  const auto not_text = [](Asm& a) { a.Push({"abc"}).Ops({Op::Not, Op::Trace}); };
  const auto undefined_number = [](Asm& a) { a.Push({Undef{}}).Ops({Op::To_Number, Op::Trace}); };
  Run_Cases({
      {"undefined + text", 6, undefined_plus_x, {"x"}},
      {"undefined + text", 7, undefined_plus_x, {"undefinedx"}},
      {"!text", 6, not_text, {"true"}},
      {"!text", 7, not_text, {"false"}},
      {"Number(undefined)", 6, undefined_number, {"0"}},
      {"Number(undefined)", 7, undefined_number, {"NaN"}},
      {"trace(undefined)", 5, [](Asm& a) { a.Trace({Undef{}}); }, {"undefined"}},
      {"number + text", 7, [](Asm& a) { a.Push({1, "2"}).Ops({Op::Add2, Op::Trace}); }, {"12"}},
      {"text * text", 7, [](Asm& a) { a.Push({"3", "4"}).Ops({Op::Multiply, Op::Trace}); }, {"12"}},
      {"SWF 4 add", 4, [](Asm& a) { a.Push({"3", "4"}).Ops({Op::Add, Op::Trace}); }, {"7"}},
      {"SWF 4 divide by zero", 4, [](Asm& a) { a.Push({1, 0}).Ops({Op::Divide, Op::Trace}); }, {"#ERROR#"}},
      {"divide by zero", 7, [](Asm& a) { a.Push({-1, 0}).Ops({Op::Divide, Op::Trace}); }, {"-Infinity"}},
      {"SWF 4 comparison gives a number", 4, [](Asm& a) { a.Push({1, 2}).Ops({Op::Less, Op::Trace}); }, {"1"}},
      {"modulo", 7, [](Asm& a) { a.Push({-7, 3}).Ops({Op::Modulo, Op::Trace}); }, {"-1"}},
      {"string extract", 5, [](Asm& a) { a.Push({"hello", 2, 3}).Ops({Op::String_Extract, Op::Trace}); }, {"ell"}},
      {"bit shifts", 7,
       [](Asm& a) {
         a.Push({-8, 1}).Ops({Op::Bit_URShift, Op::Trace});
         a.Push({1, 31}).Ops({Op::Bit_LShift, Op::Trace});
         a.Push({-8, 1}).Ops({Op::Bit_RShift, Op::Trace});
       },
       {"2147483644", "-2147483648", "-4"}},
      {"typeof", 7,
       [](Asm& a) {
         for (Item v : {Item{1}, Item{"s"}, Item{true}, Item{Null{}}, Item{Undef{}}}) a.Push({v}).Ops({Op::Type_Of, Op::Trace});
         a.Get("_root").Ops({Op::Type_Of, Op::Trace});
         a.Get("Object").Ops({Op::Type_Of, Op::Trace});
       },
       {"number", "string", "boolean", "null", "undefined", "movieclip", "function"}},
      {"less than with NaN", 7, [](Asm& a) { a.Push({"a", 1}).Ops({Op::Less2, Op::Trace}); }, {"undefined"}},
      {"texts compare by code", 7, [](Asm& a) { a.Push({"B", "a"}).Ops({Op::Less2, Op::Trace}); }, {"true"}},
  });
}

TEST(Machine, Equality) {
  struct Row {
    Item a, b;
    bool equals, strict;
  };
  const Row rows[] = {
      {Null{}, Undef{}, true, false}, {1, "1", true, false},   {"1.0", 1, true, false}, {true, 1, true, false},
      {"a", "a", true, true},          {0, Null{}, false, false}, {"", 0, false, false},  {2.5, 2.5, true, true},
  };
  for (const auto& r : rows) {
    Session s(7);
    Asm a;
    a.Push({r.a, r.b}).Ops({Op::Equals2, Op::Trace});
    a.Push({r.a, r.b}).Ops({Op::Strict_Equals, Op::Trace});
    EXPECT_EQ(s.Run(a), (Lines{r.equals ? "true" : "false", r.strict ? "true" : "false"}));
  }
  // A NaN equals its own copies only, as in Adobe's player; objects equal only themselves.
  Session s(7);
  Asm a;
  a.Push({"x", 0.0, 0.0}).Ops({Op::Divide, Op::Set_Variable});
  a.Get("x").Push({0.0, 0.0}).Ops({Op::Divide, Op::Equals2, Op::Trace});
  a.Get("x").Get("x").Ops({Op::Equals2, Op::Trace});
  a.Push({"o", 0, "Object"}).Ops({Op::New_Object, Op::Set_Variable});
  a.Get("o").Get("o").Ops({Op::Equals2, Op::Trace});
  a.Get("o").Push({0, "Object"}).Ops({Op::New_Object, Op::Equals2, Op::Trace});
  EXPECT_EQ(s.Run(a), (Lines{"false", "true", "true", "false"}));
}

TEST(Machine, NamesCaseInsensitiveBeforeSeven) {
  for (const int version : {6, 7}) {
    Session s(version);
    Asm a;
    a.Set("Score", 5).Get("score").Op(Op::Trace);
    EXPECT_EQ(s.Run(a), (Lines{version >= 7 ? "undefined" : "5"})) << version;
  }
}

TEST(Machine, ConstantPoolAndRegisters) {
  Session s(7);
  Asm a;
  a.Pool({"greeting", "hello"});
  a.Push({Const{0}, Const{1}}).Op(Op::Set_Variable);
  a.Push({Const{0}}).Op(Op::Get_Variable).Store(2).Op(Op::Pop);
  a.Push({Reg{2}}).Op(Op::Trace);
  a.Push({Const{9}}).Op(Op::Trace);  // past the pool: undefined
  a.Push({Reg{200}}).Op(Op::Trace);  // past the registers
  EXPECT_EQ(s.Run(a), (Lines{"hello", "undefined", "undefined"}));
}

TEST(Machine, BranchesAndLoops) {
  Session s(7);
  Asm a;
  // for (i = 0; i < 3; i++) trace(i);
  a.Set("i", 0).Label("top");
  a.Get("i").Push({3}).Ops({Op::Less2, Op::Not}).If("done");
  a.Get("i").Op(Op::Trace);
  a.Push({"i"}).Get("i").Ops({Op::Increment, Op::Set_Variable});
  a.Jump("top").Label("done");
  // A jump far outside ends the list.
  a.Raw({0x99, 2, 0, 0x00, 0x70}).Trace({"not reached"});
  EXPECT_EQ(s.Run(a), (Lines{"0", "1", "2"}));
}

TEST(Machine, ScopeChainWithAndClosures) {
  Session s(7);
  Asm a;
  // o = {x: "from o"}; x = "timeline"; with (o) { trace(x); y = 1; }; trace(o.y); trace(y)
  // (y is not o's, so it goes to the timeline)
  a.Push({"o", "x", "from o", 1}).Op(Op::Init_Object).Op(Op::Set_Variable);
  a.Set("x", "timeline");
  a.Get("o").With(Asm().Get("x").Op(Op::Trace).Set("y", 1));
  a.Get("o").Push({"y"}).Ops({Op::Get_Member, Op::Trace});
  a.Get("y").Op(Op::Trace);
  // function make(v) { return function () { return v; } }  f = make("closed"); trace(f())
  Asm inner;
  inner.Get("v").Op(Op::Return);
  Asm outer;
  outer.Function("", {}, inner).Op(Op::Return);
  a.Function("make", {"v"}, outer);
  a.Push({"closed", 1, "make"}).Op(Op::Call_Function).Store(1).Op(Op::Pop);
  a.Push({"f"}).Push({Reg{1}}).Op(Op::Set_Variable);
  Call(a, "f", 0).Op(Op::Trace);
  // A function's var stays local; a plain assignment goes to the timeline.
  Asm body;
  body.Push({"local", 1}).Op(Op::Define_Local).Set("leak", 2);
  a.Function("g", {}, body);
  Call(a, "g", 0).Op(Op::Pop);
  a.Get("local").Op(Op::Trace).Get("leak").Op(Op::Trace);
  EXPECT_EQ(s.Run(a), (Lines{"from o", "undefined", "1", "closed", "undefined", "2"}));
}

TEST(Machine, TargetPaths) {
  Session s(6);
  const Clip_Id a_clip = s.host.Add(Fake_Host::kRoot, u"a");
  const Clip_Id b_clip = s.host.Add(a_clip, u"b");
  s.host.At(b_clip).numbers[Clip_Property::X] = 42;
  Asm a;
  a.Get("_root.a.b._x").Op(Op::Trace);
  a.Get("/a/b:_x").Op(Op::Trace);
  a.Push({"/a/b:v", "slash"}).Op(Op::Set_Variable);
  a.Get("_level0.a.b.v").Op(Op::Trace);
  a.Push({"a/b", 0}).Op(Op::Get_Property).Op(Op::Trace);  // GetProperty 0 is _x
  a.Get("a").Push({"b"}).Op(Op::Get_Member).Op(Op::Target_Path).Op(Op::Trace);
  a.Set_Target("a/b").Get("../b:_x").Op(Op::Trace).Get("_parent").Op(Op::Target_Path).Op(Op::Trace).Set_Target("");
  a.Push({"_root.a.b", 1, 55}).Op(Op::Set_Property);  // _y
  a.Get("_root.a.b._y").Op(Op::Trace);
  EXPECT_EQ(s.Run(a), (Lines{"42", "42", "slash", "42", "_level0.a.b", "42", "_level0.a", "55"}));
}

TEST(Machine, PathGrammarAsAdobeReadsIt) {
  // _level0.a.b.c, the script on _level0.a.b.
  Session s(7);
  const Clip_Id a = s.host.Add(Fake_Host::kRoot, u"a");
  const Clip_Id b = s.host.Add(a, u"b");
  s.host.Add(b, u"c");
  const struct {
    const char* path;
    const char* result;
  } cases[] = {
      {"c", "_level0.a.b.c"},        {"/a", "_level0.a"},          {"/", "_level0"},
      {"..:b", "_level0.a.b"},       {"...b", "_level0.a.b"},      {"../.b", "_level0.a.b"},
      {"c/", "_level0.a.b.c"},       {"/a:b", "_level0.a.b"},      {"::c", "undefined"},
      {".c", "undefined"},           {":c", "undefined"},          {"../b", "undefined"},
      {"....b", "undefined"},        {"..//.b", "undefined"},      {"c..x", "undefined"},
      {"/a/b/.c", "_level0.a.b.c"},  {"/a/b.c", "_level0.a.b.c"},  {"/a/b/c/.x", "undefined"},
  };
  for (const auto& c : cases) {
    const std::size_t before = s.host.lines.size();
    s.Run(Asm().Get(c.path).Op(Op::Trace), b);
    ASSERT_EQ(s.host.lines.size(), before + 1);
    EXPECT_EQ(s.host.lines.back(), c.result) << c.path;
  }
}

TEST(Machine, DefineFunction2RegistersAndPreloads) {
  Session s(7);
  Asm a;
  // function f(r4:a, r5:b, c) with this, arguments and _global preloaded into r1, r2, r3
  Asm body;
  body.Push({Reg{4}}).Op(Op::Trace);
  body.Push({Reg{5}}).Op(Op::Trace);
  body.Get("c").Op(Op::Trace);
  body.Push({Reg{1}}).Op(Op::Trace);
  body.Push({Reg{2}, "length"}).Ops({Op::Get_Member, Op::Trace});
  body.Get("arguments").Op(Op::Trace);  // suppressed: not a local
  body.Push({Reg{3}}).Op(Op::Trace);
  body.Push({Reg{3}}).Push({"Math"}).Op(Op::Get_Member).Op(Op::Type_Of).Op(Op::Trace);
  const std::uint16_t flags = Preload_This | Preload_Arguments | Suppress_Arguments | Suppress_Super | Preload_Global;
  a.Function2("f", {{4, "a"}, {5, "b"}, {0, "c"}}, 6, flags, body);
  a.Push({"z", "y", "x", 3, "f"}).Op(Op::Call_Function).Op(Op::Pop);
  EXPECT_EQ(s.Run(a), (Lines{"x", "y", "z", "_level0", "3", "undefined", "[object Object]", "object"}));
}

TEST(Machine, TryCatchFinallyAndThrowThroughCalls) {
  Session s(7);
  Asm a;
  Asm thrower;
  thrower.Push({"boom"}).Op(Op::Throw);
  a.Function("fail", {}, thrower);
  Asm body;
  body.Trace({"in try"});
  Call(body, "fail", 0);
  body.Trace({"not reached"});
  Asm handler;
  handler.Push({"caught "}).Get("e").Op(Op::Add2).Op(Op::Trace);
  Asm finally;
  finally.Trace({"finally"});
  a.Try(body, &handler, &finally, "e");
  // A catch into a register, and a throw without catch passes finally.
  Asm body2;
  body2.Push({"inner"}).Op(Op::Throw);
  Asm handler2;
  handler2.Push({Reg{0}}).Op(Op::Trace);
  Asm outer;
  outer.Try(Asm().Push({"deep"}).Op(Op::Throw), nullptr, &finally, "x");
  a.Try(body2, &handler2, nullptr, "", 0);
  a.Try(outer, &handler, nullptr, "e");
  a.Trace({"after"});
  // An uncaught throw ends the list.
  a.Push({"loose"}).Op(Op::Throw).Trace({"never"});
  EXPECT_EQ(s.Run(a), (Lines{"in try", "caught boom", "finally", "inner", "finally", "caught deep", "after"}));
  // The next list runs as usual.
  EXPECT_EQ(s.Run(Asm().Trace({"next"})).back(), "next");
}

TEST(Machine, ReturnFromFinallyAndJumpOutOfTry) {
  Session s(7);
  Asm a;
  Asm body;
  Asm t;
  t.Push({"from try"}).Op(Op::Return);
  Asm fin;
  fin.Push({"from finally"}).Op(Op::Return);
  body.Try(t, nullptr, &fin, "e");
  a.Function("f", {}, body);
  Call(a, "f", 0).Op(Op::Trace);
  EXPECT_EQ(s.Run(a), (Lines{"from finally"}));
}

TEST(Machine, ReturnFromFinallyLeavesTheThrowForTheCallersTry) {
  Session s(7);
  Asm a;
  // function f() { try { throw "lost"; } finally { return "from finally"; } }
  // try { trace(f()); } catch (e) { trace(e); }  -- the catch block runs, with undefined
  Asm t;
  t.Push({"lost"}).Op(Op::Throw);
  Asm fin;
  fin.Push({"from finally"}).Op(Op::Return);
  Asm body;
  body.Try(t, nullptr, &fin, "e");
  a.Function("f", {}, body);
  Asm outer;
  Call(outer, "f", 0).Op(Op::Trace);
  Asm handler;
  handler.Get("e").Op(Op::Trace);
  a.Try(outer, &handler, nullptr, "e");
  EXPECT_EQ(s.Run(a), (Lines{"from finally", "undefined"}));
}

TEST(Machine, DeleteInWithLeavesPrototypesAlone) {
  Session s(7);
  Asm a;
  // x = "timeline"; o = {}; o.__proto__ = {x: "proto"}; with (o) { delete x; } trace(x); trace(o.x)
  a.Set("x", "timeline");
  a.Push({"o", 0}).Op(Op::Init_Object).Op(Op::Set_Variable);
  a.Get("o").Push({"__proto__", "x", "proto", 1}).Op(Op::Init_Object).Op(Op::Set_Member);
  a.Get("o").With(Asm().Push({"x"}).Op(Op::Delete2).Op(Op::Pop));
  a.Get("x").Op(Op::Trace);
  a.Get("o").Push({"x"}).Ops({Op::Get_Member, Op::Trace});
  EXPECT_EQ(s.Run(a), (Lines{"undefined", "proto"}));
}

TEST(Machine, PrototypesExtendsSuperAndInstanceOf) {
  Session s(7);
  Asm a;
  // function A(n) { this.n = n; }  A.prototype.who = function () { return "A" + this.n; }
  Asm ctor_a;
  ctor_a.Get("this").Push({"n"}).Get("n").Op(Op::Set_Member);
  a.Function("A", {"n"}, ctor_a);
  Asm who_a;
  who_a.Push({"A"}).Get("this").Push({"n"}).Op(Op::Get_Member).Op(Op::Add2).Op(Op::Return);
  a.Get("A").Push({"prototype"}).Op(Op::Get_Member).Push({"who"}).Function("", {}, who_a).Op(Op::Set_Member);
  // function B(n) { super(n * 2); }  B extends A; B.prototype.who = function () { return "B>" + super.who(); }
  Asm ctor_b;
  ctor_b.Get("n").Push({2}).Op(Op::Multiply).Push({1}).Get("super").Push({Undef{}}).Op(Op::Call_Method).Op(Op::Pop);
  a.Function("B", {"n"}, ctor_b);
  a.Get("B").Get("A").Op(Op::Extends);
  Asm who_b;
  who_b.Push({"B>", 0}).Get("super");
  Method(who_b, "who").Op(Op::Add2).Op(Op::Return);
  a.Get("B").Push({"prototype"}).Op(Op::Get_Member).Push({"who"}).Function("", {}, who_b).Op(Op::Set_Member);
  a.Push({"b", 5, 1, "B"}).Op(Op::New_Object).Op(Op::Set_Variable);
  a.Push({0}).Get("b");
  Method(a, "who").Op(Op::Trace);
  a.Get("b").Get("A").Op(Op::Instance_Of).Op(Op::Trace);
  a.Get("b").Get("Array").Op(Op::Instance_Of).Op(Op::Trace);
  a.Get("A").Get("b").Op(Op::Cast_Op).Op(Op::Type_Of).Op(Op::Trace);
  a.Get("Array").Get("b").Op(Op::Cast_Op).Op(Op::Trace);
  // An interface: B implements I.
  a.Function("I", {}, Asm());
  a.Get("I").Push({1}).Get("B").Op(Op::Implements_Op);
  a.Get("b").Get("I").Op(Op::Instance_Of).Op(Op::Trace);
  EXPECT_EQ(s.Run(a), (Lines{"B>A10", "true", "false", "object", "null", "true"}));
}

TEST(Machine, AddKeepsItsOperandsWhileValueOfGrowsTheStack) {
  // valueOf pushes far more than the stack holds yet: the left operand,
  // read after the right one is made primitive, must still be the text.
  Session s(7);
  Asm a;
  Asm value_of;
  for (int i = 0; i < 600; ++i) value_of.Push({i});
  for (int i = 0; i < 600; ++i) value_of.Op(Op::Pop);
  value_of.Push({5}).Op(Op::Return);
  a.Push({"o", 0, "Object"}).Op(Op::New_Object).Op(Op::Set_Variable);
  a.Get("o").Push({"valueOf"}).Function("", {}, value_of).Op(Op::Set_Member);
  a.Push({"left "}).Get("o").Ops({Op::Add2, Op::Trace});
  EXPECT_EQ(s.Run(a), (Lines{"left 5"}));
}

TEST(Machine, AddPropertyAndWatch) {
  Session s(7);
  Asm a;
  a.Push({"o", 0, "Object"}).Op(Op::New_Object).Op(Op::Set_Variable);
  Asm getter;
  getter.Push({"got"}).Op(Op::Return);
  Asm setter;
  setter.Push({"set "}).Get("v").Op(Op::Add2).Op(Op::Trace);
  a.Function("g", {}, getter).Function("s", {"v"}, setter);
  a.Get("s").Get("g").Push({"p", 3}).Get("o");
  Method(a, "addProperty").Op(Op::Trace);
  a.Get("o").Push({"p", 7}).Op(Op::Set_Member);
  a.Get("o").Push({"p"}).Op(Op::Get_Member).Op(Op::Trace);
  // watch: the callback's result is what is stored.
  Asm watcher;
  watcher.Get("name").Push({":"}).Op(Op::Add2).Get("old").Op(Op::Add2).Push({">"}).Op(Op::Add2).Get("nv").Op(Op::Add2)
      .Op(Op::Trace);
  watcher.Push({"watched"}).Op(Op::Return);
  a.Function("w", {"name", "old", "nv"}, watcher);
  a.Get("w").Push({"q", 2}).Get("o");
  Method(a, "watch").Op(Op::Pop);
  a.Get("o").Push({"q", 1}).Op(Op::Set_Member);
  a.Get("o").Push({"q"}).Op(Op::Get_Member).Op(Op::Trace);
  EXPECT_EQ(s.Run(a), (Lines{"true", "set 7", "got", "q:undefined>1", "watched"}));
}

TEST(Machine, EnumerateOwnAndInherited) {
  Session s(7);
  Asm a;
  a.Push({"p", "inherited", 1, 1}).Op(Op::Init_Object).Op(Op::Pop);
  a.Push({"o", "a", 1, "b", 2, 2}).Op(Op::Init_Object).Op(Op::Set_Variable);
  a.Push({"names", 0}).Op(Op::Init_Array).Op(Op::Set_Variable);
  a.Get("o").Op(Op::Enumerate2);
  a.Label("loop").Store(0).Push({Null{}}).Op(Op::Equals2).If("done");
  a.Push({Reg{0}, 1}).Get("names");
  Method(a, "push").Op(Op::Pop);
  a.Jump("loop").Label("done");
  a.Push({0}).Get("names");
  Method(a, "sort").Op(Op::Trace);
  EXPECT_EQ(s.Run(a), (Lines{"a,b"}));
}

TEST(Machine, TimelineControlAndUrls) {
  Session s(7);
  s.host.At(Fake_Host::kRoot).frames = 10;
  s.host.At(Fake_Host::kRoot).labels[u"menu"] = 4;
  Asm a;
  a.Op(Op::Stop);
  a.Push({"menu"}).Goto_Frame2(true);
  a.Get("_currentframe").Op(Op::Trace);
  a.Push({7}).Goto_Frame2(false);
  a.Op(Op::Next_Frame).Get("_currentframe").Op(Op::Trace);
  a.Push({"FSCommand:quit", ""}).Get_Url2(0);
  a.Push({"http://example.com/", "_blank"}).Get_Url2(0);
  EXPECT_EQ(s.Run(a), (Lines{"4", "8"}));
  EXPECT_FALSE(s.host.At(Fake_Host::kRoot).playing);
  ASSERT_EQ(s.host.commands.size(), 1u);
  EXPECT_EQ(s.host.commands[0].first, u"quit");
  ASSERT_EQ(s.host.urls.size(), 1u);
  EXPECT_EQ(s.host.urls[0].second, u"_blank");
}

TEST(Limits, RecursionPastTheLimitStopsTheMovieScripts) {
  Session s(7);
  Asm a;
  Asm body;
  Call(body, "f", 0).Op(Op::Pop);
  a.Function("f", {}, body);
  a.Trace({"before"});
  Call(a, "f", 0).Op(Op::Pop);
  a.Trace({"after"});
  EXPECT_EQ(s.Run(a), (Lines{"before"}));
  EXPECT_TRUE(s.vm.disabled());
  EXPECT_EQ(s.Run(Asm().Trace({"later"})).size(), 1u);
}

TEST(Limits, EndlessLoopStopsAtTheTimeLimitAndTheMovieGoesOn) {
  Vm::Options o;
  o.time_limit_s = 0.2;
  Session s(7, o);
  Asm a;
  a.Label("top").Jump("top");
  s.Run(a);
  EXPECT_FALSE(s.vm.disabled());
  EXPECT_EQ(s.Run(Asm().Trace({"next frame"})), (Lines{"next frame"}));
}

TEST(Collector, ReclaimsUnreachableCycles) {
  Session s(7);
  const std::size_t base = s.vm.heap().count();
  Asm a;
  // 1000 times: a = {}; b = {}; a.b = b; b.a = a;  then drop them.
  a.Set("i", 0).Label("top");
  a.Get("i").Push({1000}).Ops({Op::Less2, Op::Not}).If("done");
  a.Push({"a", 0, "Object"}).Op(Op::New_Object).Op(Op::Set_Variable);
  a.Push({"b", 0, "Object"}).Op(Op::New_Object).Op(Op::Set_Variable);
  a.Get("a").Push({"b"}).Get("b").Op(Op::Set_Member);
  a.Get("b").Push({"a"}).Get("a").Op(Op::Set_Member);
  a.Push({"i"}).Get("i").Ops({Op::Increment, Op::Set_Variable});
  a.Jump("top").Label("done");
  a.Push({"kept", 0, "Object"}).Op(Op::New_Object).Op(Op::Set_Variable);
  a.Push({"a"}).Op(Op::Delete2).Op(Op::Pop).Push({"b"}).Op(Op::Delete2).Op(Op::Pop);
  s.Run(a);
  EXPECT_GT(s.vm.heap().count(), base + 1000);
  s.vm.Collect();
  EXPECT_LE(s.vm.heap().count(), base + 10);
  EXPECT_EQ(s.Run(Asm().Get("kept").Op(Op::Type_Of).Op(Op::Trace)), (Lines{"object"}));
}

TEST(Collector, CollectsDuringLongScriptsWithoutLosingLiveValues) {
  Session s(7);
  Asm a;
  // list = []; for (i = 0; i < 60000; i++) { tmp = {v: i}; if (i % 1000 == 0) list.push(tmp); }
  a.Push({"list", 0}).Op(Op::Init_Array).Op(Op::Set_Variable);
  a.Set("i", 0).Label("top");
  a.Get("i").Push({60000}).Ops({Op::Less2, Op::Not}).If("done");
  a.Push({"tmp", "v"}).Get("i").Push({1}).Op(Op::Init_Object).Op(Op::Set_Variable);
  a.Get("i").Push({1000}).Op(Op::Modulo).Push({0}).Op(Op::Equals2).Op(Op::Not).If("skip");
  a.Get("tmp").Push({1}).Get("list");
  Method(a, "push").Op(Op::Pop);
  a.Label("skip");
  a.Push({"i"}).Get("i").Ops({Op::Increment, Op::Set_Variable});
  a.Jump("top").Label("done");
  a.Get("list").Push({"length"}).Op(Op::Get_Member).Op(Op::Trace);
  a.Get("list").Push({"59"}).Op(Op::Get_Member).Push({"v"}).Op(Op::Get_Member).Op(Op::Trace);
  EXPECT_EQ(s.Run(a), (Lines{"60", "59000"}));
  EXPECT_LT(s.vm.heap().count(), 40000u);  // collected while it ran
}

TEST(Machine, CallsAndConstruction) {
  Run_Cases({
      // ASnative(2, 0): run by new or not.
      {"ASnew", 6,
       [](Asm& a) {
         Asm body;
         Call(body, "isnew", 0).Op(Op::Trace);
         a.Push({"isnew", 0, 2, 2, "ASnative"}).Op(Op::Call_Function).Op(Op::Set_Variable);
         a.Function("f", {}, body);
         Call(a, "f", 0).Op(Op::Pop);
         a.Push({0, "f"}).Op(Op::New_Object).Op(Op::Pop);
       },
       {"false", "true"}},
      // A call's count past the stack takes what the stack holds; an array's does not.
      {"count past the stack", 7,
       [](Asm& a) {
         Asm body;
         body.Get("arguments").Push({"length"}).Op(Op::Get_Member).Op(Op::Trace);
         a.Function("f", {}, body);
         a.Push({1, 2, 5, "f"}).Op(Op::Call_Function).Op(Op::Pop);
         a.Push({4}).Op(Op::Init_Array).Push({"length"}).Op(Op::Get_Member).Op(Op::Trace);
       },
       {"2", "4"}},
      {"arguments' constructor", 7,
       [](Asm& a) {
         Asm body;
         body.Get("arguments").Push({"constructor"}).Op(Op::Get_Member).Get("Array").Op(Op::Strict_Equals).Op(Op::Trace);
         a.Function("f", {}, body);
         Call(a, "f", 0).Op(Op::Pop);
       },
       {"true"}},
      {"a primitive's __proto__", 7,
       [](Asm& a) {
         a.Push({42, "__proto__"}).Op(Op::Get_Member).Get("Number").Push({"prototype"}).Op(Op::Get_Member);
         a.Ops({Op::Strict_Equals, Op::Trace});
       },
       {"true"}},
  });
}

TEST(Timers, IntervalsAndTimeouts) {
  Session s(7);
  Asm a;
  Asm tick;
  tick.Push({"tick "}).Get("n").Op(Op::Add2).Op(Op::Trace);
  a.Function("tick", {"n"}, tick);
  a.Push({"id", "every", 100}).Get("tick").Push({3, "setInterval"}).Op(Op::Call_Function).Op(Op::Set_Variable);
  a.Push({"once", 150}).Get("tick").Push({3, "setTimeout"}).Op(Op::Call_Function).Op(Op::Pop);
  s.Run(a);
  for (double t : {50.0, 100.0, 160.0, 210.0}) {
    s.host.now_ms = t;
    s.vm.Run_Timers();
  }
  s.Run(Asm().Get("id").Push({1, "clearInterval"}).Op(Op::Call_Function).Op(Op::Pop));
  s.host.now_ms = 400;
  s.vm.Run_Timers();
  EXPECT_EQ(s.host.lines, (Lines{"tick every", "tick once", "tick every"}));
}

}  // namespace
}  // namespace tivolda::flash::script::testing
