// The built-in classes: Array (sort and sortOn flags, splice...), String,
// Number, Math, Date, the global functions, ASSetPropFlags, AsBroadcaster.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "run_helpers.hpp"

namespace tivolda::flash::script::testing {
namespace {

using Lines = std::vector<std::string>;

// Runs `trace(<expression made by build>)` for each row.
struct Expression_Case {
  const char* name;
  std::function<void(Asm&)> build;
  const char* expected;
  int version = 7;
};

void Run_Expressions(const std::vector<Expression_Case>& cases) {
  for (const auto& c : cases) {
    Session s(c.version);
    Asm a;
    c.build(a);
    a.Op(Op::Trace);
    EXPECT_EQ(s.Run(a), (Lines{c.expected})) << c.name;
  }
}

// Pushes array [items] and calls its method with the given arguments (pushed last first).
void Array_Call(Asm& a, std::initializer_list<Item> items, const std::string& method, std::initializer_list<Item> args) {
  std::vector<Item> reversed(args.begin(), args.end());
  std::vector<Item> list(items.begin(), items.end());
  for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) a.Push({*it});
  a.Push({static_cast<int>(reversed.size())});
  for (auto it = list.rbegin(); it != list.rend(); ++it) a.Push({*it});
  a.Push({static_cast<int>(list.size())}).Op(Op::Init_Array);
  Method(a, method);
}

TEST(Array_Class, LongSortsOfPlainValuesGiveTheQuicksortsOrder) {
  // Sorted and shuffled runs of distinct texts and numbers: the default and
  // NUMERIC sorts give what a comparator's sort (the player's quicksort) gives.
  std::vector<std::vector<Item>> runs(3);
  for (int i = 0; i < 400; ++i) {
    runs[0].push_back(Item{i});                      // already sorted
    runs[1].push_back(Item{(i * 7919) % 401 - 200});  // shuffled, negative too
    runs[2].push_back(Item{"k" + std::to_string((i * 389) % 400)});
  }
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const bool numeric = r < 2;
    Session s(7);
    Asm a;
    const auto push_run = [&](const std::string& name) {
      a.Push({name});
      for (auto it = runs[r].rbegin(); it != runs[r].rend(); ++it) a.Push({*it});
      a.Push({static_cast<int>(runs[r].size())}).Op(Op::Init_Array).Op(Op::Set_Variable);
    };
    push_run("fast");
    push_run("slow");
    a.Push({numeric ? 16 : 0, 1}).Get("fast");
    Method(a, "sort").Op(Op::Pop);
    // The same order through a function: x - y, or for texts
    // (y < x) - (x < y).
    Asm cmp;
    if (numeric) {
      cmp.Get("x").Get("y").Op(Op::Subtract).Op(Op::Return);
    } else {
      cmp.Get("y").Get("x").Op(Op::Less2).Op(Op::To_Number).Get("x").Get("y").Op(Op::Less2).Op(Op::To_Number)
          .Op(Op::Subtract).Op(Op::Return);
    }
    a.Function("", {"x", "y"}, cmp).Push({1}).Get("slow");
    Method(a, "sort").Op(Op::Pop);
    a.Push({0}).Get("fast");
    Method(a, "join");
    a.Push({0}).Get("slow");
    Method(a, "join");
    a.Ops({Op::Equals2, Op::Trace});
    a.Push({"fast"}).Op(Op::Get_Variable).Push({0}).Op(Op::Get_Member).Op(Op::Trace);
    EXPECT_EQ(s.Run(a), (Lines{"true", r == 0 ? "0" : (r == 1 ? "-200" : "k0")})) << "run " << r;
  }
}

TEST(Array_Class, SortFlags) {
  Run_Expressions({
      {"default: as texts", [](Asm& a) { Array_Call(a, {10, 9, 1, "b", "B"}, "sort", {}); }, "1,10,9,B,b"},
      {"NUMERIC", [](Asm& a) { Array_Call(a, {10, 9, 1}, "sort", {16}); }, "1,9,10"},
      {"NUMERIC|DESCENDING", [](Asm& a) { Array_Call(a, {10, 9, 1}, "sort", {18}); }, "10,9,1"},
      {"CASEINSENSITIVE", [](Asm& a) { Array_Call(a, {"b", "A", "c"}, "sort", {1}); }, "A,b,c"},
      {"UNIQUESORT with equals gives 0", [](Asm& a) { Array_Call(a, {"a", "b", "a"}, "sort", {4}); }, "0"},
      {"UNIQUESORT without equals sorts", [](Asm& a) { Array_Call(a, {"b", "a"}, "sort", {4}); }, "a,b"},
      {"RETURNINDEXEDARRAY", [](Asm& a) { Array_Call(a, {"c", "a", "b"}, "sort", {8}); }, "1,2,0"},
      {"compare function",
       [](Asm& a) {
         Asm cmp;
         cmp.Get("y").Get("x").Op(Op::Subtract).Op(Op::Return);
         a.Function("cmp", {"x", "y"}, cmp);
         a.Get("cmp").Push({1, 3, 1, 2, 3}).Op(Op::Init_Array);
         Method(a, "sort");
       },
       "3,2,1"},
  });
}

TEST(Array_Class, SortOn) {
  Session s(7);
  Asm a;
  // people = [{n: "b", a: 30}, {n: "a", a: 4}, {n: "c", a: 100}]
  a.Push({"people"});
  a.Push({"n", "c", "a", 100, 2}).Op(Op::Init_Object);
  a.Push({"n", "a", "a", 4, 2}).Op(Op::Init_Object);
  a.Push({"n", "b", "a", 30, 2}).Op(Op::Init_Object);
  a.Push({3}).Op(Op::Init_Array).Op(Op::Set_Variable);
  Asm names;
  names.Push({"", "out"}).Op(Op::Set_Variable);
  a.Push({"a", 1}).Get("people");
  Method(a, "sortOn").Op(Op::Pop);
  a.Get("people").Push({"0"}).Op(Op::Get_Member).Push({"n"}).Op(Op::Get_Member).Op(Op::Trace);  // "100" < "30" < "4"
  a.Push({16, "a", 2}).Get("people");
  Method(a, "sortOn").Op(Op::Pop);
  a.Get("people").Push({"0"}).Op(Op::Get_Member).Push({"n"}).Op(Op::Get_Member).Op(Op::Trace);
  a.Push({2, "n", 2}).Get("people");
  Method(a, "sortOn").Op(Op::Pop);
  a.Get("people").Push({"0"}).Op(Op::Get_Member).Push({"n"}).Op(Op::Get_Member).Op(Op::Trace);
  EXPECT_EQ(s.Run(a), (Lines{"c", "a", "c"}));
}

TEST(Array_Class, Methods) {
  Run_Expressions({
      {"push gives the length", [](Asm& a) { Array_Call(a, {1}, "push", {2, 3}); }, "3"},
      {"splice", [](Asm& a) { Array_Call(a, {1, 2, 3, 4}, "splice", {1, 2, "x"}); }, "2,3"},
      {"slice with negative", [](Asm& a) { Array_Call(a, {1, 2, 3, 4}, "slice", {-2}); }, "3,4"},
      {"concat flattens arrays once",
       [](Asm& a) {
         a.Push({5, 4, 2}).Op(Op::Init_Array).Push({3, 1}).Op(Op::Init_Array).Push({2});
         a.Push({1, 1}).Op(Op::Init_Array);
         Method(a, "concat");
       },
       "1,3,4,5"},
      {"join", [](Asm& a) { Array_Call(a, {1, Undef{}, 3}, "join", {"-"}); }, "1-undefined-3"},
      {"join before 7", [](Asm& a) { Array_Call(a, {1, Undef{}, 3}, "join", {"-"}); }, "1--3", 6},
      {"reverse", [](Asm& a) { Array_Call(a, {1, 2, 3}, "reverse", {}); }, "3,2,1"},
      {"length truncates",
       [](Asm& a) {
         a.Push({"a", 3, 2, 1, 3}).Op(Op::Init_Array).Op(Op::Set_Variable);
         a.Get("a").Push({"length", 1}).Op(Op::Set_Member);
         a.Get("a").Push({"length", 3}).Op(Op::Set_Member);
         a.Get("a");
       },
       "1,undefined,undefined"},
      {"new Array(3)", [](Asm& a) { a.Push({3, 1, "Array"}).Op(Op::New_Object).Push({"length"}).Op(Op::Get_Member); },
       "3"},
  });
}

// Calls a method of a text with the given arguments (pushed last first).
std::function<void(Asm&)> String_Call(const char* self, const std::string& method, std::initializer_list<Item> args) {
  return [self, method, list = std::vector<Item>(args)](Asm& a) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) a.Push({*it});
    a.Push({static_cast<int>(list.size()), self});
    Method(a, method);
  };
}

TEST(String_Class, Methods) {
  Run_Expressions({
      {"charAt", String_Call("hello", "charAt", {1}), "e"},
      {"charCodeAt past the end", String_Call("hello", "charCodeAt", {9}), "NaN"},
      {"indexOf", String_Call("hello", "indexOf", {"l"}), "2"},
      {"lastIndexOf", String_Call("hello", "lastIndexOf", {"l"}), "3"},
      {"substr negative start", String_Call("hello", "substr", {-3, 2}), "ll"},
      {"substring swaps", String_Call("hello", "substring", {4, 1}), "ell"},
      {"slice", String_Call("hello", "slice", {1, -1}), "ell"},
      {"split", String_Call("a,b,,c", "split", {","}), "a,b,,c"},
      {"split count", [](Asm& a) { String_Call("a,b,c", "split", {","})(a); a.Push({"length"}).Op(Op::Get_Member); }, "3"},
      {"toUpperCase", String_Call("abc\xc3\xa4", "toUpperCase", {}), "ABC\xc3\x84"},
      {"length", [](Asm& a) { a.Push({"h\xe4\xb8\xad"}).Push({"length"}).Op(Op::Get_Member); }, "2"},
      {"fromCharCode", [](Asm& a) {
         a.Push({66, 65, 2, "String"}).Op(Op::Get_Variable);
         Method(a, "fromCharCode");
       }, "AB"},
  });
}

TEST(Number_And_Math, Methods) {
  Run_Expressions({
      {"toString(16)", [](Asm& a) { a.Push({16, 1, 255}); Method(a, "toString"); }, "ff"},
      {"Math.round half up", [](Asm& a) { a.Push({-2.5, 1}).Get("Math"); Method(a, "round"); }, "-2"},
      {"Math.max of nothing", [](Asm& a) { a.Push({0}).Get("Math"); Method(a, "max"); }, "-Infinity"},
      {"Math.PI", [](Asm& a) { a.Get("Math").Push({"PI"}).Op(Op::Get_Member); }, "3.14159265358979"},
      {"parseInt hex", [](Asm& a) { a.Push({"0x1f", 1, "parseInt"}).Op(Op::Call_Function); }, "31"},
      {"parseInt octal", [](Asm& a) { a.Push({"010", 1, "parseInt"}).Op(Op::Call_Function); }, "8"},
      {"parseInt radix", [](Asm& a) { a.Push({2, "11zz", 2, "parseInt"}).Op(Op::Call_Function); }, "3"},
      {"parseFloat prefix", [](Asm& a) { a.Push({"3.5e2xyz", 1, "parseFloat"}).Op(Op::Call_Function); }, "350"},
      {"isNaN", [](Asm& a) { a.Push({"abc", 1, "isNaN"}).Op(Op::Call_Function); }, "true"},
      {"escape", [](Asm& a) { a.Push({"a b_\xc3\xa4", 1, "escape"}).Op(Op::Call_Function); }, "a%20b%5F%C3%A4"},
      {"unescape", [](Asm& a) { a.Push({"a%20b%C3%A4", 1, "unescape"}).Op(Op::Call_Function); }, "a b\xc3\xa4"},
      {"Boolean()", [](Asm& a) { a.Push({"x", 1, "Boolean"}).Op(Op::Call_Function); }, "true"},
      {"String(undefined) in 6", [](Asm& a) { a.Push({Undef{}, 1, "String"}).Op(Op::Call_Function); }, "", 6},
  });
}

TEST(Date_Class, ComponentsAndText) {
  Run_Expressions({
      {"now", [](Asm& a) { a.Push({0, "Date"}).Op(Op::New_Object); }, "Fri Apr 13 21:20:24 GMT+0000 1973"},
      {"from components",
       [](Asm& a) {
         a.Push({30, 15, 2, 1, 2000, 5, "Date"}).Op(Op::New_Object);
         Method(a.Push({0}).Op(Op::Stack_Swap), "getTime");
       },
       "949505400000"},
      {"month carries",
       [](Asm& a) {
         a.Push({1, 13, 1999, 3, "Date"}).Op(Op::New_Object).Store(0).Op(Op::Pop);
         a.Push({0, Reg{0}});
         Method(a, "getFullYear");
       },
       "2000"},
      {"UTC", [](Asm& a) { a.Push({1, 0, 1970, 3}).Get("Date"); Method(a, "UTC"); }, "0"},
      {"setHours", [](Asm& a) {
         a.Push({0, 1, "Date"}).Op(Op::New_Object).Store(0).Op(Op::Pop);
         a.Push({30, 5, 2, Reg{0}});
         Method(a, "setHours");
       }, "19800000"},
  });
}

// The rules of Adobe's player where they differ from the plain reading.
TEST(Number_And_Math, AsAdobesPlayer) {
  const double inf = std::numeric_limits<double>::infinity();
  const auto global = [](std::initializer_list<Item> args, const char* fn) {
    return [=](Asm& a) {
      std::vector<Item> list(args);
      for (auto it = list.rbegin(); it != list.rend(); ++it) a.Push({*it});
      a.Push({static_cast<int>(list.size()), fn}).Op(Op::Call_Function);
    };
  };
  const auto math = [](std::initializer_list<Item> args, const std::string& fn) {
    return [=](Asm& a) {
      std::vector<Item> list(args);
      for (auto it = list.rbegin(); it != list.rend(); ++it) a.Push({*it});
      a.Push({static_cast<int>(list.size())}).Get("Math");
      Method(a, fn);
    };
  };
  Run_Expressions({
      {"min compares two only", math({3, 1, 0}, "min"), "1"},
      {"max of one is NaN", math({5}, "max"), "NaN"},
      {"pow of an infinite base, fractional power", math({inf, 0.5}, "pow"), "NaN"},
      {"pow of an infinite base, whole power", math({inf, 2}, "pow"), "Infinity"},
      {"a zero divisor's sign is not looked at before 8",
       [](Asm& a) { a.Push({1, -0.0}).Op(Op::Divide); }, "Infinity", 7},
      {"a zero divisor's sign counts from 8", [](Asm& a) { a.Push({1, -0.0}).Op(Op::Divide); }, "-Infinity", 8},
      {"the largest number", [](Asm& a) { a.Get("Number").Push({"MAX_VALUE"}).Op(Op::Get_Member); },
       "1.79769313486231e+308"},
      {"Number.prototype has no number", [](Asm& a) {
         a.Push({4}).Get("Number").Push({"prototype"}).Op(Op::Get_Member).Op(Op::Add2);
       }, "NaN"},
      {"Boolean() is undefined", global({}, "Boolean"), "undefined", 6},
      {"parseFloat() is undefined", global({}, "parseFloat"), "undefined"},
      {"unescape: a broken escape drops the % and what it covers", global({"a%zqb%4gc"}, "unescape"), "aqbc"},
      {"unescape: + is a space", global({"a+b"}, "unescape"), "a b"},
      {"unescape: a cut sequence ends the text", global({"ab%C3"}, "unescape"), "ab"},
      {"unescape: a broken sequence is U+FFFD", global({"s%c1end"}, "unescape"), "s\xef\xbf\xbdnd"},
      {"unescape: a NUL ends the text", global({"s%00end"}, "unescape"), "s"},
      {"unescape of nothing is undefined before 6", global({"%"}, "unescape"), "undefined", 5},
      {"fromCharCode of a wide code gives two bytes before 6", [](Asm& a) {
         a.Push({0x141, 1, "String"}).Op(Op::Get_Variable);
         Method(a, "fromCharCode");
         a.Push({"length"}).Op(Op::Get_Member);
       }, "2", 5},
  });
}

TEST(String_Class, CutsAsAdobesPlayer) {
  Run_Expressions({
      {"substr: a negative length counts from the end", String_Call("ABCDEF", "substr", {-10, -5}), "A"},
      {"substr: nothing when that reaches the end", String_Call("ABCDEF", "substr", {-5, -1}), ""},
      {"substr: from the start", String_Call("ABCDEF", "substr", {0, -2}), "ABCD"},
      {"substr: from inside, reaching the end", String_Call("ABCDEF", "substr", {2, -1}), ""},
      {"substring: a start at the end gives nothing", String_Call("ABCDEF", "substring", {6, 0}), ""},
      {"substring: swapped inside", String_Call("ABCDEF", "substring", {5, 0}), "ABCDE"},
  });
}

TEST(Date_Class, AsAdobesPlayer) {
  const auto utc = [](std::initializer_list<Item> args) {
    return [=](Asm& a) {
      std::vector<Item> list(args);
      for (auto it = list.rbegin(); it != list.rend(); ++it) a.Push({*it});
      a.Push({static_cast<int>(list.size())}).Get("Date");
      Method(a, "UTC");
    };
  };
  // new Date(<time>) in register 0, then its method called with the arguments.
  const auto on_date = [](Item time, const std::string& method, std::initializer_list<Item> args) {
    return [=](Asm& a) {
      a.Push({time, 1, "Date"}).Op(Op::New_Object).Store(0).Op(Op::Pop);
      std::vector<Item> list(args);
      for (auto it = list.rbegin(); it != list.rend(); ++it) a.Push({*it});
      a.Push({static_cast<int>(list.size()), Reg{0}});
      Method(a, method);
    };
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Run_Expressions({
      {"UTC of one component is undefined", utc({1983}), "undefined"},
      {"UTC ends at an undefined component", utc({1983, Undef{}, 25}), "undefined"},
      {"UTC: a year below 100 counts from 1900", utc({-100, 0}), "-5364662400000"},
      {"UTC: a day cut toward zero", utc({1970, 0, 1.9}), "0"},
      {"UTC: a year that is no number is 0", utc({nan, 0}), "-62167219200000"},
      {"setYear takes the month and day", on_date(0, "setYear", {1, 2, 3}), "-2172182400000"},
      {"a setter keeps an invalid date invalid", on_date(nan, "setFullYear", {1983}), "NaN"},
      {"setFullYear of no number is year 0", on_date(0, "setFullYear", {nan}), "-62167219200000"},
      {"setDate of undefined is NaN", on_date(0, "setDate", {Undef{}}), "NaN", 6},
      {"setTime cuts toward zero", on_date(0, "setTime", {-1.7}), "-1"},
      {"new Date of a time past the range keeps it", [](Asm& a) {
         a.Push({9e15, 1, "Date"}).Op(Op::New_Object);
         Method(a.Push({0}).Op(Op::Stack_Swap), "getTime");
       }, "9e+15"},
  });
}

TEST(Global_Functions, AsSetPropFlagsHidesAndProtects) {
  Session s(7);
  Asm a;
  a.Push({"o", "a", 1, "b", 2, "c", 3, 3}).Op(Op::Init_Object).Op(Op::Set_Variable);
  // ASSetPropFlags(o, "a,b", 1 | 4): a and b hidden and read-only.
  a.Push({0, 5, "a,b"}).Get("o").Push({4, "ASSetPropFlags"}).Op(Op::Call_Function).Op(Op::Pop);
  a.Get("o").Push({"a", 9}).Op(Op::Set_Member);
  a.Get("o").Push({"a"}).Op(Op::Get_Member).Op(Op::Trace);
  a.Push({"n", ""}).Op(Op::Set_Variable);
  a.Get("o").Op(Op::Enumerate2);
  a.Label("loop").Store(0).Push({Null{}}).Op(Op::Equals2).If("done");
  a.Push({"n"}).Get("n").Push({Reg{0}}).Op(Op::Add2).Op(Op::Set_Variable);
  a.Jump("loop").Label("done");
  a.Get("n").Op(Op::Trace);
  // Clearing DontDelete (2) on everything, then delete works; setting it blocks delete.
  a.Push({0, 2, Null{}}).Get("o").Push({4, "ASSetPropFlags"}).Op(Op::Call_Function).Op(Op::Pop);
  a.Get("o").Push({"c"}).Op(Op::Delete).Op(Op::Trace);
  EXPECT_EQ(s.Run(a), (Lines{"1", "c", "false"}));
}

TEST(Global_Functions, VersionFlagsHideBuiltins) {
  for (const int version : {5, 6}) {
    Session s(version);
    Asm a;
    a.Get("Object").Push({"prototype"}).Op(Op::Get_Member).Push({"hasOwnProperty"}).Op(Op::Get_Member);
    a.Op(Op::Type_Of).Op(Op::Trace);
    EXPECT_EQ(s.Run(a), (Lines{version >= 6 ? "function" : "undefined"}));
  }
}

TEST(Broadcaster, ListenersGetMessages) {
  Session s(7);
  Asm a;
  a.Push({"b", 0, "Object"}).Op(Op::New_Object).Op(Op::Set_Variable);
  a.Get("b").Push({1}).Get("AsBroadcaster");
  Method(a, "initialize").Op(Op::Pop);
  Asm hello;
  hello.Push({"hello "}).Get("who").Op(Op::Add2).Op(Op::Trace);
  a.Push({"l", 0, "Object"}).Op(Op::New_Object).Op(Op::Set_Variable);
  a.Get("l").Push({"onHello"}).Function("", {"who"}, hello).Op(Op::Set_Member);
  a.Get("l").Push({1}).Get("b");
  Method(a, "addListener").Op(Op::Pop);
  a.Get("l").Push({1}).Get("b");
  Method(a, "addListener").Op(Op::Pop);  // once only
  a.Push({"you", "onHello", 2}).Get("b");
  Method(a, "broadcastMessage").Op(Op::Trace);
  a.Get("l").Push({1}).Get("b");
  Method(a, "removeListener").Op(Op::Pop);
  a.Push({"again", "onHello", 2}).Get("b");
  Method(a, "broadcastMessage").Op(Op::Trace);
  EXPECT_EQ(s.Run(a), (Lines{"hello you", "true", "undefined"}));
}

}  // namespace
}  // namespace tivolda::flash::script::testing
