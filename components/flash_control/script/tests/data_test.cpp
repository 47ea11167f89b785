// XML, LoadVars, the checked file seam and SharedObject, with real files in
// a folder of the test's own.
#include "builtins/data/file_loading.hpp"
#include "builtins/data/xml_parser.hpp"
#include "library_helpers.hpp"

namespace tivolda::flash::script::testing {
namespace {

namespace fs = std::filesystem;

Value Parsed(Lib& l, const char* text, bool ignore_white = false) {
  const Value x = l.New("XML");
  l.Set(x, "ignoreWhite", B(ignore_white));
  l.Call(x, "parseXML", {S(text)});
  return x;
}

TEST(Xml, ReadingAndWritingFollowThePlayersRules) {
  struct Case {
    const char* text;
    bool ignore_white;
    const char* written;
    int status;
  };
  const Case cases[] = {
      {"<a><b/></a>", false, "<a><b /></a>", 0},
      {"<a x='1' y=\"2\">t&lt;&amp;&#65;</a>", false, "<a x=\"1\" y=\"2\">t&lt;&amp;A</a>", 0},
      {"<a>&</a>", false, "<a>&amp;</a>", 0},
      {"<a A='&'/>", false, "<a A=\"&amp;\" />", 0},
      {"<a>  <b/>  </a>", true, "<a><b /></a>", 0},
      {"<a>  <![CDATA[x<y]]>  </a>", true, "<a>x&lt;y</a>", 0},
      {"<a/><?xml A ?><b/><?xml B", false, "<?xml A ?><a /><b />", Xml_Declaration_Open},
      {"<a/><!DOCTYPE A><b/><!DOCTYPE B", false, "<!DOCTYPE A><a /><b />", Xml_Doctype_Open},
      {"<a><![CDATA[x]></a>", false, "<a />", Xml_Cdata_Open},
      {"<a/><!-- <b/>", false, "<a />", Xml_Comment_Open},
      {"<a A/><b/>", false, "", Xml_Malformed},
      {"<a A='x></a><b/>", false, "", Xml_Attribute_Open},
      {"<a>", false, "<a />", Xml_Element_Open},
      {"<a><b></a><c/>", false, "<a><b /></a>", Xml_Element_Open},
      {"<b><c/></a>", false, "<b><c /></b>", Xml_End_Unmatched},
      {"<a/ ></a/>", false, "<a/ />", Xml_End_Unmatched},
      {"<", false, "", Xml_Malformed},
  };
  for (const Case& c : cases) {
    Lib l;
    const Value x = Parsed(l, c.text, c.ignore_white);
    EXPECT_EQ(l.Str(x), c.written) << c.text;
    EXPECT_EQ(l.Str(l.Get(x, "status")), std::to_string(c.status)) << c.text;
  }
}

TEST(Xml, DeepNestingIsBounded) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  const Xml_Reading r = Read_Xml(From_Utf8(deep), false);
  EXPECT_EQ(r.status, Xml_Too_Big);
  EXPECT_LE(r.items.size(), kMaxXmlDepth + 2);
}

TEST(Xml, NodesAndTheirNeighbours) {
  Run_Library_Cases({
      {"firstChild and siblings", [](Lib& l) {
         const Value root = l.Get(Parsed(l, "<r><a/><b/>c<d/></r>"), "firstChild");
         const Value b = l.Get(l.Get(root, "firstChild"), "nextSibling");
         return S((l.Str(l.Get(b, "nodeName")) + "," + l.Str(l.Get(l.Get(b, "nextSibling"), "nodeValue")) + "," +
                   l.Str(l.Get(l.Get(root, "lastChild"), "previousSibling")) + "," + l.Str(l.Get(root, "childNodes")))
                      .c_str());
       }, "b,c,c,<a />,<b />,c,<d />"},
      {"types and values", [](Lib& l) {
         const Value root = l.Get(Parsed(l, "<r>t</r>"), "firstChild");
         const Value t = l.Get(root, "firstChild");
         return S((l.Str(l.Get(root, "nodeType")) + l.Str(l.Get(t, "nodeType")) + l.Str(l.Get(root, "nodeValue")) +
                   l.Str(l.Get(t, "nodeName")))
                      .c_str());
       }, "13nullnull"},
      {"appendChild moves a node from another parent", [](Lib& l) {
         const Value x = Parsed(l, "<r><a><i/></a><b/></r>");
         const Value root = l.Get(x, "firstChild");
         l.Call(l.Get(root, "lastChild"), "appendChild", {l.Get(l.Get(root, "firstChild"), "firstChild")});
         return x;
       }, "<r><a /><b><i /></b></r>"},
      {"appendChild of one of its own children changes nothing", [](Lib& l) {
         const Value x = Parsed(l, "<r><a/><b/></r>");
         const Value root = l.Get(x, "firstChild");
         l.Call(root, "appendChild", {l.Get(root, "firstChild")});
         return x;
       }, "<r><a /><b /></r>"},
      {"any node type but 1 is text", [](Lib& l) { return l.New("XMLNode", {N(0.5), S("v")}); }, "v"},
      {"a node cannot go inside itself", [](Lib& l) {
         const Value x = Parsed(l, "<r><a/></r>");
         const Value root = l.Get(x, "firstChild");
         l.Call(l.Get(root, "firstChild"), "appendChild", {root});
         return x;
       }, "<r><a /></r>"},
      {"insertBefore", [](Lib& l) {
         const Value x = Parsed(l, "<r><a/><b/></r>");
         const Value root = l.Get(x, "firstChild");
         l.Call(root, "insertBefore", {l.Call(x, "createElement", {S("n")}), l.Get(root, "lastChild")});
         return x;
       }, "<r><a /><n /><b /></r>"},
      {"removeNode", [](Lib& l) {
         const Value x = Parsed(l, "<r><a/><b/></r>");
         l.Call(l.Get(l.Get(x, "firstChild"), "firstChild"), "removeNode");
         return x;
       }, "<r><b /></r>"},
      {"cloneNode deep is apart", [](Lib& l) {
         const Value x = Parsed(l, "<r k='v'><a/></r>");
         const Value copy = l.Call(l.Get(x, "firstChild"), "cloneNode", {B(true)});
         l.Call(l.Get(l.Get(x, "firstChild"), "firstChild"), "removeNode");
         return S((l.Str(copy) + l.Str(l.Get(copy, "parentNode"))).c_str());
       }, "<r k=\"v\"><a /></r>null"},
      {"attributes are an object scripts change", [](Lib& l) {
         const Value x = Parsed(l, "<r a='1'/>");
         l.Set(l.Get(l.Get(x, "firstChild"), "attributes"), "b", S("<2>"));
         return x;
       }, "<r a=\"1\" b=\"&lt;2&gt;\" />"},
      {"text nodes", [](Lib& l) {
         const Value x = l.New("XML");
         const Value e = l.Call(x, "createElement", {S("p")});
         l.Call(e, "appendChild", {l.Call(x, "createTextNode", {S("a&'b\"")})});
         return e;
       }, "<p>a&amp;&apos;b&quot;</p>"},
      {"prefix, local name, namespace", [](Lib& l) {
         const Value e = l.Get(l.Get(Parsed(l, "<r xmlns:s='urn:s'><s:e/></r>"), "firstChild"), "firstChild");
         return S((l.Str(l.Get(e, "prefix")) + "|" + l.Str(l.Get(e, "localName")) + "|" + l.Str(l.Get(e, "namespaceURI")) +
                   "|" + l.Str(l.Call(e, "getPrefixForNamespace", {S("urn:s")})))
                      .c_str());
       }, "s|e|urn:s|s"},
      {"no prefix without a local name", [](Lib& l) {
         const Value e = l.New("XMLNode", {N(1), S("a:")});
         return S((l.Str(l.Get(e, "prefix")) + "|" + l.Str(l.Get(e, "localName"))).c_str());
       }, "|a:"},
      {"constructing parses", [](Lib& l) { return l.New("XML", {S("<a>b</a>")}); }, "<a>b</a>"},
      {"null is text", [](Lib& l) { return l.New("XML", {Value::Null()}); }, "null"},
      {"ids go to idMap from version 8", [](Lib& l) {
         return l.Get(l.Get(l.Get(Parsed(l, "<a id='x'><b id='y'/></a>"), "idMap"), "y"), "nodeName");
       }, "b"},
      {"ids go onto the document before", [](Lib& l) { return l.Get(l.Get(Parsed(l, "<a id='x'/>"), "x"), "nodeName"); }, "a", 7},
      {"document defaults", [](Lib& l) {
         const Value x = l.New("XML");
         return S((l.Str(l.Get(x, "contentType")) + "|" + l.Str(l.Get(x, "loaded")) + "|" + l.Str(l.Get(x, "status")))
                      .c_str());
       }, "application/x-www-form-urlencoded|undefined|0"},
      {"ASnative xml escape", [](Lib& l) {
         return l.vm().Call_Function(l.vm().Call_Function(l.Path("ASnative"), Value::Null(), {N(100), N(5)}), Value::Null(),
                                     {S("t\"'e&s<")});
       }, "t&quot;&apos;e&amp;s&lt;"},
  });
}

TEST(Load_Vars, DecodeAndToString) {
  Run_Library_Cases({
      {"decode", [](Lib& l) {
         const Value v = l.New("LoadVars");
         l.Call(v, "decode", {S("a=b&%26=%3d&=x&c&d=e=f")});
         return S((l.Str(l.Get(v, "a")) + "|" + l.Str(l.Get(v, "&")) + "|" + l.Str(l.Get(v, "c")) + "|" + l.Str(l.Get(v, "d")))
                      .c_str());
       }, "b|=||e=f"},
      {"decode without arguments", [](Lib& l) { return l.Call(l.New("LoadVars"), "decode"); }, "false"},
      {"decode works on any object", [](Lib& l) {
         const Value o = Value::Of(l.vm().New_Object());
         l.vm().Call_Function(l.vm().Call_Function(l.Path("ASnative"), Value::Null(), {N(301), N(3)}), o, {S("k=v")});
         return l.Get(o, "k");
       }, "v"},
      {"toString escapes, newest first", [](Lib& l) {
         const Value v = l.New("LoadVars");
         l.Set(v, "a b", S("1&2"));
         l.Set(v, "c", N(3));
         return l.Call(v, "toString");
       }, "c=3&a%20b=1%262"},
  });
}

TEST(File_Seam, OnlyTheMoviesFolderAndBelow) {
  Temp_Folder folder("tivolda-seam");
  folder.Write("data.txt", "x");
  folder.Write("sub/deep.txt", "y");
  const std::string inside = To_Utf8(From_Utf8(folder.path().u8string()));
  std::string file_url = "file://" + inside + "/sub/deep.txt";
  if (!inside.empty() && inside[0] != '/') file_url = "file:///" + inside + "/sub/deep.txt";
  for (char& c : file_url)
    if (c == '\\') c = '/';
  struct Case {
    std::string address;
    bool readable;
  };
  const Case cases[] = {
      {"data.txt", true},
      {"./sub/../data.txt", true},
      {"sub/deep.txt", true},
      {"sub\\deep.txt", true},
      {"data.txt?nocache=5", true},
      {"sub/deep%2Etxt", true},
      {file_url, true},
      {inside + "/data.txt", true},
      {"missing.txt", false},
      {"../data.txt", false},
      {"sub/../../data.txt", false},
      {"http://example.com/data.txt", false},
      {"https://localhost/data.txt", false},
      {"ftp://x/data.txt", false},
      {"javascript:alert(1)", false},
      {"file://otherhost/data.txt", false},
      {"file:///etc/passwd", false},
      {"/etc/passwd", false},
      {"C:\\Windows\\win.ini", false},
      {"sub", false},
      {"CON", false},
      {"nul.txt", false},
      {"data.txt:stream", false},
      {"%00data.txt", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Read_Movie_File(folder.path(), From_Utf8(c.address)).has_value(), c.readable) << c.address;
  EXPECT_FALSE(Read_Movie_File({}, u"data.txt").has_value()) << "a movie without a folder reads nothing";
}

TEST(File_Seam, TextByByteOrderMark) {
  EXPECT_EQ(Decode_File_Text("\xEF\xBB\xBF\xC3\xA5", 8), u"\u00e5");
  EXPECT_EQ(Decode_File_Text(std::string("\xFE\xFF\x00\x41", 4), 8), u"A");
  EXPECT_EQ(Decode_File_Text(std::string("\xFF\xFE\x41\x00", 4), 8), u"A");
  EXPECT_EQ(Decode_File_Text("\xE5", 5), u"\u00e5");
}

// load() calls onLoad on a later frame, never in the call itself.
TEST(Loading, ArrivesOnALaterFrame) {
  Temp_Folder folder("tivolda-load");
  folder.Write("vars.txt", "score=12&name=ann");
  folder.Write("doc.xml", "<a><b/></a>");
  Lib l;
  l.host().movie_folder = folder.path();
  Asm a;
  // function report(ok) { trace(this.kind + " " + ok + " " + this.value()) }
  Asm report;
  report.Get("this").Push({"kind"}).Op(Op::Get_Member).Push({" "}).Op(Op::Add2);
  report.Get("ok").Op(Op::Add2).Push({" "}).Op(Op::Add2);
  report.Push({0}).Get("this").Push({"value"}).Op(Op::Call_Method).Op(Op::Add2).Op(Op::Trace);
  a.Function("report", {"ok"}, report);
  for (const char* kind : {"vars", "missing", "outside", "xml"}) {
    const bool xml = std::string(kind) == "xml";
    a.Push({kind, 0, xml ? "XML" : "LoadVars"}).Op(Op::New_Object).Op(Op::Define_Local);
    a.Get(kind).Push({"kind", kind}).Op(Op::Set_Member);
    a.Get(kind).Push({"onLoad"}).Get("report").Op(Op::Set_Member);
    Asm value;
    if (xml) value.Get("this").Op(Op::To_String).Op(Op::Return);
    else value.Get("this").Push({"score"}).Op(Op::Get_Member).Op(Op::Return);
    a.Get(kind).Push({"value"}).Function("", {}, value).Op(Op::Set_Member);
    const char* file = xml ? "doc.xml" : std::string(kind) == "vars" ? "vars.txt"
                                      : std::string(kind) == "missing" ? "none.txt" : "../vars.txt";
    a.Push({file, 1}).Get(kind).Push({"load"}).Op(Op::Call_Method).Op(Op::Trace);
  }
  a.Trace({"asked"});
  auto& lines = l.session().Run(a);
  EXPECT_EQ(lines, (std::vector<std::string>{"true", "true", "true", "true", "asked"}));
  l.vm().Run_Timers();  // the same frame: nothing yet
  EXPECT_EQ(lines.size(), 5u);
  l.Next_Frame();
  EXPECT_EQ(lines, (std::vector<std::string>{"true", "true", "true", "true", "asked", "vars true 12",
                                             "missing false undefined", "outside false undefined",
                                             "xml true <a><b /></a>"}));
}

// A listener that throws ends only its own answer; loadVariables fills a clip.
TEST(Loading, AThrowEndsOnlyItsOwnAnswer) {
  Temp_Folder folder("tivolda-load-throw");
  folder.Write("v.txt", "a=1&b=two");
  Lib l;
  l.host().movie_folder = folder.path();
  const Clip_Id clip = l.host().Add(Fake_Host::kRoot, u"holder");
  Asm a;
  Asm thrower;
  thrower.Push({"thrown"}).Op(Op::Throw);
  a.Push({"first", 0, "LoadVars"}).Op(Op::New_Object).Op(Op::Define_Local);
  a.Get("first").Push({"onLoad"}).Function("", {}, thrower).Op(Op::Set_Member);
  a.Push({"v.txt", 1}).Get("first").Push({"load"}).Op(Op::Call_Method).Op(Op::Pop);
  Asm report;
  report.Push({"second "}).Get("this").Push({"b"}).Op(Op::Get_Member).Op(Op::Add2).Op(Op::Trace);
  a.Push({"second", 0, "LoadVars"}).Op(Op::New_Object).Op(Op::Define_Local);
  a.Get("second").Push({"onLoad"}).Function("", {}, report).Op(Op::Set_Member);
  a.Push({"v.txt", 1}).Get("second").Push({"load"}).Op(Op::Call_Method).Op(Op::Pop);
  Asm on_data;
  on_data.Push({"holder a="}).Get("this").Push({"a"}).Op(Op::Get_Member).Op(Op::Add2).Op(Op::Trace);
  a.Get("holder").Push({"onData"}).Function("", {}, on_data).Op(Op::Set_Member);
  l.session().Run(a);
  Load_Variables(l.vm(), clip, u"v.txt");
  Load_Variables(l.vm(), clip, u"../v.txt");  // refused: nothing happens
  l.Next_Frame();
  EXPECT_EQ(l.host().lines, (std::vector<std::string>{"second two", "holder a=1"}));
}

TEST(Shared_Object, KeptInAFileAndReadBackNextTime) {
  Temp_Folder folder("tivolda-so");
  const auto open = [&folder](Lib& l, const char* name) {
    l.host().shared_object_folder = folder.path();
    return l.vm().Call_Method(l.Path("SharedObject"), u"getLocal", {S(name)});
  };
  {
    Lib l;
    const Value so = l.Hold(open(l, "scores"));
    EXPECT_TRUE(l.vm().Strict_Equals(so, open(l, "scores"))) << "one object per name";
    const Value data = l.Get(so, "data");
    l.Set(data, "best", N(42));
    l.Set(data, "who", S("\xe7\x8e\xa9\xe5\xae\xb6"));
    const Value list = Value::Of(l.vm().New_Array({N(1), S("two")}));
    l.Set(data, "list", list);
    l.Set(data, "again", list);                   // shared
    l.Set(data, "self", data);                    // a cycle
    l.Set(data, "fn", l.Path("trace"));           // not kept
    EXPECT_EQ(l.Str(l.Call(so, "flush")), "true");
    EXPECT_NE(l.Str(l.Call(so, "getSize")), "0");
    l.Set(data, "late", B(true));  // written when the machine ends
  }
  {
    Lib l;
    const Value data = l.Get(l.Hold(open(l, "scores")), "data");
    EXPECT_EQ(l.Str(l.Get(data, "best")), "42");
    EXPECT_EQ(l.Str(l.Get(data, "who")), "\xe7\x8e\xa9\xe5\xae\xb6");
    EXPECT_EQ(l.Str(l.Get(data, "list")), "1,two");
    EXPECT_TRUE(l.vm().Strict_Equals(l.Get(data, "list"), l.Get(data, "again")));
    EXPECT_TRUE(l.vm().Strict_Equals(l.Get(data, "self"), data));
    EXPECT_EQ(l.Str(l.Get(data, "fn")), "undefined");
    EXPECT_EQ(l.Str(l.Get(data, "late")), "true");
    l.Call(l.Hold(open(l, "scores")), "clear");
  }
  {
    Lib l;
    EXPECT_EQ(l.Str(l.Get(l.Get(l.Hold(open(l, "scores")), "data"), "best")), "undefined") << "clear removes the file";
  }
}

TEST(Shared_Object, NamesStayInsideTheFolder) {
  Temp_Folder root("tivolda-so-names");
  const fs::path folder = root.path() / "objects";
  Lib l;
  l.host().shared_object_folder = folder;
  const auto get_local = [&l](std::vector<Value> args) {
    return l.Hold(l.vm().Call_Method(l.Path("SharedObject"), u"getLocal", std::move(args)));
  };
  for (const char* bad : {"", "a b", "a:b", "..\\x", "x?y", "~home"})
    EXPECT_TRUE(get_local({S(bad)}).is_null()) << bad;
  EXPECT_TRUE(get_local({N(5)}).is_null());
  EXPECT_TRUE(get_local({S("x"), S("/elsewhere/")}).is_null()) << "a local path must lead to the movie";
  for (const char* odd : {"../../escape", "a/b/c", "....", "/abs"}) {
    const Value so = get_local({S(odd)});
    ASSERT_TRUE(so.is_object()) << odd;
    l.Set(l.Get(so, "data"), "v", N(1));
    l.Call(so, "flush");
  }
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root.path())) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const auto rel = entry.path().lexically_relative(folder);
    EXPECT_FALSE(rel.empty() || rel.native()[0] == '.') << entry.path();
  }
  EXPECT_EQ(files, 4u);
}

TEST(Shared_Object, DamagedFilesGiveEmptyData) {
  Temp_Folder folder("tivolda-so-bad");
  Lib first;
  first.host().shared_object_folder = folder.path();
  const Value so = first.Hold(first.vm().Call_Method(first.Path("SharedObject"), u"getLocal", {S("d")}));
  first.Set(first.Get(so, "data"), "v", N(1));
  first.Call(so, "flush");
  fs::path file;
  for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
    if (entry.is_regular_file()) file = entry.path();
  ASSERT_FALSE(file.empty());
  for (const std::string& bytes : {std::string("TSO1\n\x06\xff\xff\xff\xff", 10), std::string("junk"),
                                  std::string("TSO1\n\x06\x01\x00\x00\x00\x05\x00\x00\x00", 14)}) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    Lib l;
    l.host().shared_object_folder = folder.path();
    const Value again = l.Hold(l.vm().Call_Method(l.Path("SharedObject"), u"getLocal", {S("d")}));
    EXPECT_EQ(l.Str(l.Get(l.Get(again, "data"), "v")), "undefined");
  }
}

}  // namespace
}  // namespace tivolda::flash::script::testing
