// XMLNode, XML and XMLSocket. A node is a script object whose native data holds its
// type, name or value, its attributes (an ordinary object scripts may
// change), its parent and children; childNodes is an array kept in step
// with the children. The node properties are accessors of
// XMLNode.prototype; a document's own (status, ignoreWhite, xmlDecl...) are
// accessors the XML constructor puts on XML.prototype. load and
// sendAndLoad read through the checked file seam; onData and onLoad are
// the player's ActionScript methods (so a script may replace either).
#include <cmath>
#include <limits>

#include "../library.hpp"
#include "file_loading.hpp"
#include "xml_parser.hpp"

namespace tivolda::flash::script {

namespace {

using namespace as;

constexpr int kElement = 1;
constexpr int kText = 3;

struct Xml_Node : Native_Data {
  int type = kElement;
  Value name;   // element name; null for documents and text
  Value value;  // text; null for elements
  Object* attributes = nullptr;
  Object* child_array = nullptr;
  std::vector<Object*> children;
  Object* parent = nullptr;
  // Documents (XML objects).
  bool document = false;
  Value xml_decl, doctype, loaded, content_type, ignore_white, status;
  Value bytes_loaded, bytes_total;

  void Trace(Tracer& t) const override {
    t.Visit(attributes);
    t.Visit(child_array);
    for (Object* c : children) t.Visit(c);
    t.Visit(parent);
    for (const Value* v : {&name, &value, &xml_decl, &doctype, &loaded, &content_type, &ignore_white, &status,
                           &bytes_loaded, &bytes_total})
      t.Visit(*v);
  }
};

Xml_Node* Node_Of(Object* o) { return Native_Of<Xml_Node>(o); }
Xml_Node* This_Node(const Call& call) { return This_Native<Xml_Node>(call); }

// The objects of the classes, kept for making nodes.
struct Xml_Service : Vm_Service {
  Object* node_ctor = nullptr;
  Object* xml_ctor = nullptr;
  void Trace(Tracer& t) const override {
    t.Visit(node_ctor);
    t.Visit(xml_ctor);
  }
};

void Sync_Children(Vm& vm, Object* node) {
  Xml_Node* n = Node_Of(node);
  if (!n || !n->child_array) return;
  Object* a = n->child_array;
  vm.Set_Array_Length(a, 0);
  for (std::size_t i = 0; i < n->children.size(); ++i)
    a->Put(Number_To_String(static_cast<double>(i)), Value::Of(n->children[i]), Read_Only);
  a->length = static_cast<std::uint32_t>(n->children.size());
}

// Gives an object a node's data.
Xml_Node& Attach_Node(Vm& vm, Object* o, int type, Value name, Value value) {
  auto data = std::make_unique<Xml_Node>();
  data->type = type;
  data->name = std::move(name);
  data->value = std::move(value);
  data->attributes = vm.New_Object(nullptr);  // a bare object, no prototype
  data->child_array = Player_Array(vm);
  Xml_Node& ref = *data;
  o->set_native(std::move(data));
  return ref;
}

// A node the machine makes (parsing, createElement, cloneNode).
Object* New_Node(Vm& vm, int type, Value name, Value value) {
  Object* ctor = vm.Service<Xml_Service>().node_ctor;
  const Value proto = ctor ? vm.Get(Value::Of(ctor), u"prototype") : Value{};
  Object* o = vm.New_Object(proto.is_object() ? proto.object() : vm.realm().object_proto);
  if (ctor) o->Put(u"constructor", Value::Of(ctor), Dont_Enum | Dont_Delete);
  Attach_Node(vm, o, type, std::move(name), std::move(value));
  return o;
}

void Detach(Vm& vm, Object* child) {
  Xml_Node* c = Node_Of(child);
  if (!c || !c->parent) return;
  Object* parent = c->parent;
  if (Xml_Node* p = Node_Of(parent)) {
    auto& list = p->children;
    list.erase(std::remove(list.begin(), list.end(), child), list.end());
  }
  c->parent = nullptr;
  Sync_Children(vm, parent);
}

bool Is_Ancestor_Or_Self(Object* candidate, Object* node) {
  for (int guard = 0; node && guard < 100000; ++guard) {
    if (node == candidate) return true;
    const Xml_Node* n = Node_Of(node);
    node = n ? n->parent : nullptr;
  }
  return false;
}

// Puts `child` into `parent` before index `at` (the end when past it).
void Insert(Vm& vm, Object* parent, Object* child, std::size_t at) {
  Xml_Node* p = Node_Of(parent);
  Xml_Node* c = Node_Of(child);
  // A node already among the parent's children stays where it is, as in Adobe's player.
  if (!p || !c || c->parent == parent || Is_Ancestor_Or_Self(child, parent)) return;
  Detach(vm, child);
  at = std::min(at, p->children.size());
  p->children.insert(p->children.begin() + static_cast<std::ptrdiff_t>(at), child);
  c->parent = parent;
  Sync_Children(vm, parent);
}

// --- reading a document ---

// Where an element with an id goes: the document's idMap (from version 8,
// made with the first id) or the document itself.
void Register_Id(Vm& vm, Object* doc, const Text& id, Object* node) {
  Value home = Value::Of(doc);
  if (vm.version() >= 8) {
    home = vm.Get(doc, u"idMap");
    if (home.is_undefined()) {
      home = Value::Of(vm.New_Object(nullptr));
      vm.Set(doc, u"idMap", home);
    }
  }
  vm.Set(home, id, Value::Of(node));  // a script's idMap that is no object keeps nothing
}

void Build(Vm& vm, Object* doc, const Xml_Reading& r, std::size_t item, Object* into) {
  for (std::size_t index : r.items[item].children) {
    const Xml_Item& it = r.items[index];
    Object* node = it.element ? New_Node(vm, kElement, Value::String(it.name), Value::Null())
                              : New_Node(vm, kText, Value::Null(), Value::String(it.value));
    Xml_Node* n = Node_Of(node);
    Xml_Node* parent = Node_Of(into);
    parent->children.push_back(node);
    n->parent = into;
    for (const auto& [name, value] : it.attributes) {
      n->attributes->Put(name, Value::String(value));
      if (name == u"id") Register_Id(vm, doc, value, node);
    }
    Build(vm, doc, r, index, node);
    Sync_Children(vm, node);
  }
}

void Parse_Into(Vm& vm, Object* doc, Text_View text) {
  Xml_Node* d = Node_Of(doc);
  if (!d) return;
  for (Object* c : d->children)
    if (Xml_Node* n = Node_Of(c)) n->parent = nullptr;
  d->children.clear();
  const Xml_Reading r = Read_Xml(text, vm.To_Boolean(vm.Get(doc, u"ignoreWhite")));
  Build(vm, doc, r, 0, doc);
  Sync_Children(vm, doc);
  d->status = Num(r.status);
  d->xml_decl = r.xml_decl ? Value::String(*r.xml_decl) : Value{};
  d->doctype = r.doctype ? Value::String(*r.doctype) : Value{};
}

// --- writing ---

// The attributes are the object's own enumerable properties (not inherited ones).
std::vector<Shared_Text> Attribute_Names(Vm& vm, Object* attributes) {
  std::vector<Shared_Text> out;
  for (const auto& slot : attributes->slots())
    if (!(slot.prop.flags & Dont_Enum) && Visible_In(slot.prop.flags, vm.version())) out.push_back(slot.name);
  return out;
}

void Write(Vm& vm, Object* node, Text& out, int depth) {
  const Xml_Node* n = Node_Of(node);
  if (!n || depth > static_cast<int>(kMaxXmlDepth)) return;
  if (n->type == kText) {
    out += Xml_Escape(n->value.is_nullish() ? Text() : vm.To_String(n->value));
    return;
  }
  if (n->document) {
    if (n->xml_decl.is_string()) out += n->xml_decl.string();
    if (n->doctype.is_string()) out += n->doctype.string();
  }
  const bool named = !n->name.is_nullish();
  if (named) {
    out += u'<';
    out += vm.To_String(n->name);
    for (const auto& name : Attribute_Names(vm, n->attributes)) {
      out += u' ';
      out += *name;
      out += u"=\"";
      out += Xml_Escape(vm.To_String(vm.Get(n->attributes, *name)));
      out += u'"';
    }
    if (n->children.empty()) {
      out += u" />";
      return;
    }
    out += u'>';
  }
  const std::vector<Object*> children = n->children;
  for (Object* c : children) Write(vm, c, out, depth + 1);
  if (named) {
    out += u"</";
    out += vm.To_String(n->name);
    out += u'>';
  }
}

// --- XMLNode ---

void Current_Node_Accessors(Vm& vm);

Value Node_Ctor(Vm& vm, Call& call) {
  Object* o = call.this_object();
  if (!o || call.arg(0).is_undefined() || call.arg(1).is_undefined()) return {};
  const int type = Arg_Int(vm, call, 0) == kElement ? kElement : kText;  // any other type is text
  const Value v = Value::String(Arg_String(vm, call, 1));
  if (type == kText) Attach_Node(vm, o, kText, Value::Null(), v);
  else Attach_Node(vm, o, kElement, v, Value::Null());
  Current_Node_Accessors(vm);
  return {};
}

Value Sibling(Vm&, const Call& call, int step) {
  const Xml_Node* n = This_Node(call);
  if (!n) return {};
  const Xml_Node* p = Node_Of(n->parent);
  if (!p) return Value::Null();
  const auto& list = p->children;
  const auto it = std::find(list.begin(), list.end(), call.this_object());
  if (it == list.end()) return Value::Null();
  const auto i = static_cast<std::ptrdiff_t>(it - list.begin()) + step;
  if (i < 0 || i >= static_cast<std::ptrdiff_t>(list.size())) return Value::Null();
  return Value::Of(list[static_cast<std::size_t>(i)]);
}

Value Get_Next(Vm& vm, Call& call) { return Sibling(vm, call, 1); }
Value Get_Previous(Vm& vm, Call& call) { return Sibling(vm, call, -1); }

Value Get_First(Vm&, Call& call) {
  const Xml_Node* n = This_Node(call);
  if (!n) return {};
  return n->children.empty() ? Value::Null() : Value::Of(n->children.front());
}
Value Get_Last(Vm&, Call& call) {
  const Xml_Node* n = This_Node(call);
  if (!n) return {};
  return n->children.empty() ? Value::Null() : Value::Of(n->children.back());
}
Value Get_Parent(Vm&, Call& call) {
  const Xml_Node* n = This_Node(call);
  if (!n) return {};
  return n->parent ? Value::Of(n->parent) : Value::Null();
}
Value Get_Attributes(Vm&, Call& call) {
  const Xml_Node* n = This_Node(call);
  return n ? Value::Of(n->attributes) : Value{};
}
Value Get_Child_Nodes(Vm&, Call& call) {
  const Xml_Node* n = This_Node(call);
  return n ? Value::Of(n->child_array) : Value{};
}
Value Get_Type(Vm&, Call& call) {
  const Xml_Node* n = This_Node(call);
  return n ? Num(n->type) : Value{};
}
Value Get_Name(Vm&, Call& call) {
  const Xml_Node* n = This_Node(call);
  return n ? n->name : Value{};
}
Value Set_Name(Vm& vm, Call& call) {
  Xml_Node* n = This_Node(call);
  if (n && n->type == kElement && !call.arg(0).is_undefined()) n->name = Value::String(vm.To_String(call.arg(0)));
  return {};
}
Value Get_Value(Vm&, Call& call) {
  const Xml_Node* n = This_Node(call);
  return n ? n->value : Value{};
}
Value Set_Value(Vm& vm, Call& call) {
  if (Xml_Node* n = This_Node(call); n && n->type == kText)
    n->value = call.arg(0).is_nullish() ? Value::Null() : Value::String(vm.To_String(call.arg(0)));
  return {};
}

// The name split at its first colon: prefix, local name.
std::optional<std::pair<Text, Text>> Name_Parts(Vm& vm, const Xml_Node* n) {
  if (!n || n->type != kElement || n->name.is_nullish()) return std::nullopt;
  const Text name = vm.To_String(n->name);
  const std::size_t colon = name.find(u':');
  // No prefix without a local name after it.
  if (colon == Text::npos || colon + 1 == name.size()) return std::make_pair(Text(), name);
  return std::make_pair(name.substr(0, colon), name.substr(colon + 1));
}

Value Get_Prefix(Vm& vm, Call& call) {
  const Xml_Node* n = This_Node(call);
  if (!n) return {};
  const auto parts = Name_Parts(vm, n);
  return parts ? Value::String(parts->first) : Value::Null();
}
Value Get_Local_Name(Vm& vm, Call& call) {
  const Xml_Node* n = This_Node(call);
  if (!n) return {};
  const auto parts = Name_Parts(vm, n);
  return parts ? Value::String(parts->second) : Value::Null();
}

// The namespace a prefix stands for at a node: xmlns[:prefix] on it or an ancestor.
std::optional<Text> Namespace_For(Vm& vm, Object* node, const Text& prefix) {
  const Text attr = prefix.empty() ? Text(u"xmlns") : u"xmlns:" + prefix;
  for (int guard = 0; node && guard < 100000; ++guard) {
    const Xml_Node* n = Node_Of(node);
    if (!n) break;
    if (n->attributes && vm.Has_Own(n->attributes, attr)) return vm.To_String(vm.Get(n->attributes, attr));
    node = n->parent;
  }
  return std::nullopt;
}

Value Get_Namespace(Vm& vm, Call& call) {
  const Xml_Node* n = This_Node(call);
  if (!n) return {};
  const auto parts = Name_Parts(vm, n);
  if (!parts) return Value::Null();
  return Value::String(Namespace_For(vm, call.this_object(), parts->first).value_or(Text()));
}

Value Namespace_For_Prefix(Vm& vm, Call& call) {
  if (!This_Node(call)) return {};
  if (call.arg(0).is_undefined()) return Value::Null();
  const auto ns = Namespace_For(vm, call.this_object(), Arg_String(vm, call, 0));
  return ns ? Value::String(*ns) : Value::Null();
}

Value Prefix_For_Namespace(Vm& vm, Call& call) {
  const Text uri = Arg_String(vm, call, 0);
  Object* node = call.this_object();
  for (int guard = 0; node && guard < 100000; ++guard) {
    const Xml_Node* n = Node_Of(node);
    if (!n) break;
    for (const auto& name : Attribute_Names(vm, n->attributes)) {
      if (vm.To_String(vm.Get(n->attributes, *name)) != uri) continue;
      if (*name == u"xmlns") return Value::String(Text());
      if (name->compare(0, 6, u"xmlns:") == 0) return Value::String(name->substr(6));
    }
    node = n->parent;
  }
  return Value::Null();
}

// The node properties, put on XMLNode.prototype (the one it has then) when
// the first node is made by a script, as in Adobe's player.
void Node_Accessors(Vm& vm, Object* proto) {
  if (!proto || proto->Find(u"nodeType")) return;
  Install_Accessors(vm, proto,
                    {{u"attributes", Get_Attributes, nullptr, 0},
                     {u"childNodes", Get_Child_Nodes, nullptr, 0},
                     {u"firstChild", Get_First, nullptr, 0},
                     {u"lastChild", Get_Last, nullptr, 0},
                     {u"localName", Get_Local_Name, nullptr, 0},
                     {u"namespaceURI", Get_Namespace, nullptr, 0},
                     {u"nextSibling", Get_Next, nullptr, 0},
                     {u"nodeName", Get_Name, Set_Name, 0},
                     {u"nodeType", Get_Type, nullptr, 0},
                     {u"nodeValue", Get_Value, Set_Value, 0},
                     {u"parentNode", Get_Parent, nullptr, 0},
                     {u"prefix", Get_Prefix, nullptr, 0},
                     {u"previousSibling", Get_Previous, nullptr, 0}});
}

void Current_Node_Accessors(Vm& vm) {
  Object* ctor = vm.Service<Xml_Service>().node_ctor;
  const Value proto = ctor ? vm.Get(Value::Of(ctor), u"prototype") : Value{};
  Node_Accessors(vm, proto.is_object() ? proto.object() : nullptr);
}


Value Has_Child_Nodes(Vm&, Call& call) {
  const Xml_Node* n = This_Node(call);
  return n ? Value::Boolean(!n->children.empty()) : Value{};
}

Value Append_Child(Vm& vm, Call& call) {
  Xml_Node* n = This_Node(call);
  if (n && call.arg(0).is_object() && Node_Of(call.arg(0).object()))
    Insert(vm, call.this_object(), call.arg(0).object(), n->children.size());
  return {};
}

Value Insert_Before(Vm& vm, Call& call) {
  Xml_Node* n = This_Node(call);
  if (!n || !call.arg(0).is_object() || !call.arg(1).is_object()) return {};
  Object* child = call.arg(0).object();
  Object* before = call.arg(1).object();
  if (child == before) return {};
  const auto it = std::find(n->children.begin(), n->children.end(), before);
  if (it == n->children.end()) return {};
  const auto at = static_cast<std::size_t>(it - n->children.begin());
  const bool child_is_earlier = [&] {
    const auto c = std::find(n->children.begin(), n->children.end(), child);
    return c != n->children.end() && c < it;
  }();
  Insert(vm, call.this_object(), child, child_is_earlier ? at - 1 : at);
  return {};
}

Value Remove_Node(Vm& vm, Call& call) {
  if (This_Node(call)) Detach(vm, call.this_object());
  return {};
}

Object* Clone(Vm& vm, Object* node, bool deep, int depth) {
  const Xml_Node* n = Node_Of(node);
  Object* copy = New_Node(vm, n->type, n->name, n->value);
  Xml_Node* c = Node_Of(copy);
  for (const auto& name : Attribute_Names(vm, n->attributes)) c->attributes->Put(*name, vm.Get(n->attributes, *name));
  if (deep && depth < static_cast<int>(kMaxXmlDepth)) {
    const std::vector<Object*> children = n->children;
    for (Object* child : children) {
      Object* cc = Clone(vm, child, true, depth + 1);
      c->children.push_back(cc);
      Node_Of(cc)->parent = copy;
    }
    Sync_Children(vm, copy);
  }
  return copy;
}

Value Clone_Node(Vm& vm, Call& call) {
  if (!This_Node(call)) return {};
  return Value::Of(Clone(vm, call.this_object(), vm.To_Boolean(call.arg(0)), 0));
}

Value Node_To_String(Vm& vm, Call& call) {
  if (!This_Node(call)) return {};
  Text out;
  Write(vm, call.this_object(), out, 0);
  return Value::String(std::move(out));
}

// --- XML ---

// A document's own fields, as accessors.
template <Value Xml_Node::*field>
Value Get_Doc(Vm&, Call& call) {
  const Xml_Node* n = This_Node(call);
  return n && n->document ? n->*field : Value{};
}
// Setting undefined leaves a field as it was. Every setter first reads the
// value as text, as Adobe's player does (an object's toString runs once;
// one that gives no text stands for "[type Object]").
Xml_Node* Document_Set(const Call& call) {
  Xml_Node* n = This_Node(call);
  return n && n->document && !call.arg(0).is_undefined() ? n : nullptr;
}
Value As_Text(Vm& vm, const Value& v) {
  if (!v.is_object() || v.object()->kind() == Object::Kind::Clip) return Value::String(vm.To_String(v));
  const Value s = vm.Call_Method(v, u"toString", {});
  return s.is_string() ? s : Value::String(Text(u"[type Object]"));
}
template <Value Xml_Node::*field>
Value Set_Doc(Vm& vm, Call& call) {
  if (Xml_Node* n = Document_Set(call)) n->*field = As_Text(vm, call.arg(0));
  return {};
}
template <Value Xml_Node::*field>
Value Set_Doc_Flag(Vm& vm, Call& call) {
  if (Xml_Node* n = Document_Set(call)) {
    As_Text(vm, call.arg(0));
    n->*field = Value::Boolean(vm.To_Boolean(call.arg(0)));
  }
  return {};
}
// status: the text, then the number valueOf gives (no second try through toString).
Value Set_Status(Vm& vm, Call& call) {
  Xml_Node* n = Document_Set(call);
  if (!n) return {};
  const Value& v = call.arg(0);
  As_Text(vm, v);
  double d = std::numeric_limits<double>::quiet_NaN();
  if (v.is_object()) {
    const Value p = vm.Call_Method(v, u"valueOf", {});
    if (!p.is_object()) d = vm.To_Number(p);
  } else {
    d = vm.To_Number(v);
  }
  n->status = Num(To_Int32(d));
  return {};
}

void Document_Accessors(Vm& vm, Object* proto) {
  if (!proto || proto->Find(u"status")) return;
  Install_Accessors(vm, proto,
                    {{u"contentType", Get_Doc<&Xml_Node::content_type>, Set_Doc<&Xml_Node::content_type>, 0},
                     {u"docTypeDecl", Get_Doc<&Xml_Node::doctype>, Set_Doc<&Xml_Node::doctype>, 0},
                     {u"ignoreWhite", Get_Doc<&Xml_Node::ignore_white>, Set_Doc_Flag<&Xml_Node::ignore_white>, 0},
                     {u"loaded", Get_Doc<&Xml_Node::loaded>, Set_Doc_Flag<&Xml_Node::loaded>, 0},
                     {u"status", Get_Doc<&Xml_Node::status>, Set_Status, 0},
                     {u"xmlDecl", Get_Doc<&Xml_Node::xml_decl>, Set_Doc<&Xml_Node::xml_decl>, 0}});
}

Value Xml_Ctor(Vm& vm, Call& call) {
  Object* o = call.this_object();
  if (!o || o->kind() == Object::Kind::Clip) return {};
  const Value proto = vm.Get(Value::Of(call.callee), u"prototype");
  Document_Accessors(vm, proto.is_object() ? proto.object() : nullptr);
  Xml_Node& d = Attach_Node(vm, o, kElement, Value::Null(), Value::Null());
  d.document = true;
  d.content_type = Value::String(Text(u"application/x-www-form-urlencoded"));
  d.ignore_white = Value::Boolean(false);
  d.status = Num(0);
  if (call.count() > 0 && !call.arg(0).is_undefined()) Parse_Into(vm, o, vm.To_String(call.arg(0)));
  return {};
}

Value Parse_Xml(Vm& vm, Call& call) {
  if (Xml_Node* n = This_Node(call); n && n->document && !call.arg(0).is_undefined())
    Parse_Into(vm, call.this_object(), Arg_String(vm, call, 0));
  return {};
}

Value Create_Element(Vm& vm, Call& call) {
  if (call.arg(0).is_undefined()) return {};
  Current_Node_Accessors(vm);
  return Value::Of(New_Node(vm, kElement, Value::String(Arg_String(vm, call, 0)), Value::Null()));
}
Value Create_Text_Node(Vm& vm, Call& call) {
  if (call.arg(0).is_undefined()) return {};
  Current_Node_Accessors(vm);
  return Value::Of(New_Node(vm, kText, Value::Null(), Value::String(Arg_String(vm, call, 0))));
}

void Xml_Loaded(Vm& vm, const Value& owner, const Load_Result& r) {
  if (Xml_Node* n = Node_Of(owner.is_object() ? owner.object() : nullptr)) {
    n->bytes_loaded = Num(r.bytes);
    n->bytes_total = Num(r.bytes);
  }
  vm.Call_Event(owner, u"onData", {r.text ? Value::String(*r.text) : Value{}});
}

// load(url) / sendAndLoad(url, target): the file arrives on a later frame.
Value Load(Vm& vm, Call& call) {
  const bool send = Native_Id(call) == 1;
  const Value target = send ? call.arg(1) : call.this_value;
  Xml_Node* n = Node_Of(target.is_object() ? target.object() : nullptr);
  if (!n || call.count() < (send ? 2u : 1u)) return Value::Boolean(false);
  n->loaded = Value::Boolean(false);
  n->bytes_loaded = Num(0);
  n->bytes_total = Value{};
  Start_Load(vm, target, Arg_String(vm, call, 0), Xml_Loaded);
  return Value::Boolean(true);
}

Value Send(Vm&, Call&) { return Value::Boolean(false); }  // nothing leaves the player



Value Bytes_Loaded(Vm&, Call& call) {
  const Xml_Node* n = This_Node(call);
  return n ? n->bytes_loaded : Value{};
}
Value Bytes_Total(Vm&, Call& call) {
  const Xml_Node* n = This_Node(call);
  return n ? n->bytes_total : Value{};
}

// The player's own onData: parse what came, or report the failure.
Value On_Data(Vm& vm, Call& call) {
  Answer_Loaded_Data(vm, call.this_value, call.arg(0), u"parseXML");
  return {};
}

Value On_Load(Vm&, Call&) { return {}; }

// ASnative(100, 5): the text with & < > " ' as entities.
Value Escape_Native(Vm& vm, Call& call) {
  if (call.count() == 0) return {};
  return Value::String(Xml_Escape(Arg_String(vm, call, 0)));
}

// XMLSocket: no connection is ever made (every address is the network);
// onData parses what would come, as the player's own method does.
Value Socket_Connect(Vm&, Call&) { return Value::Boolean(false); }
Value Socket_Nothing(Vm&, Call&) { return {}; }
Value Socket_On_Data(Vm& vm, Call& call) {
  const Value xml = vm.Construct(vm.Get(Value::Of(vm.realm().global), u"XML"), {call.arg(0)});
  vm.Call_Method(call.this_value, u"onXML", {xml});
  return {};
}

}  // namespace

void Install_Xml_Classes(Vm& vm) {
  Object* global = vm.realm().global;
  const Class_Parts node = Library_Class(vm, global, u"XMLNode", Node_Ctor, nullptr, Dont_Enum);
  Node_Accessors(vm, node.proto);
  Install_Flagged(vm, node.proto, 0,
                  {{u"appendChild", Append_Child},
                   {u"cloneNode", Clone_Node},
                   {u"getNamespaceForPrefix", Namespace_For_Prefix},
                   {u"getPrefixForNamespace", Prefix_For_Namespace},
                   {u"hasChildNodes", Has_Child_Nodes},
                   {u"insertBefore", Insert_Before},
                   {u"removeNode", Remove_Node},
                   {u"toString", Node_To_String}});

  // XML.prototype is an XMLNode, made without running its constructor.
  Object* xml = vm.New_Function(Xml_Ctor);
  const Value proto = Value::Of(Instance_Without_Constructor(vm, node.ctor));
  xml->Put(u"prototype", proto, Dont_Enum | Dont_Delete);
  global->Put(u"XML", Value::Of(xml), Dont_Enum);
  Install_Flagged(vm, proto.object(), 0,
                  {{u"createElement", Create_Element},
                   {u"createTextNode", Create_Text_Node},
                   {u"load", Load},
                   {u"parseXML", Parse_Xml},
                   {u"send", Send},
                   {u"sendAndLoad", Load, 0, 1}});
  Install_Scripted(vm, proto.object(), 0,
                   {{u"addRequestHeader", Add_Request_Header},
                    {u"getBytesLoaded", Bytes_Loaded},
                    {u"getBytesTotal", Bytes_Total},
                    {u"onData", On_Data},
                    {u"onLoad", On_Load}});
  Number_Native(vm, 100, 5, vm.New_Function(Escape_Native));
  Xml_Service& s = vm.Service<Xml_Service>();
  s.node_ctor = node.ctor;
  s.xml_ctor = xml;

  const Class_Parts socket = Library_Class(vm, global, u"XMLSocket", Socket_Nothing, nullptr);
  Install(vm, socket.proto,
          {{u"close", Socket_Nothing}, {u"connect", Socket_Connect}, {u"send", Socket_Nothing}});
  Install_Scripted(vm, socket.proto, Dont_Enum | Dont_Delete, {{u"onData", Socket_On_Data}});
}

}  // namespace tivolda::flash::script
