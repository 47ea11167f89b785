// SharedObject: getLocal(name, localPath) gives one object per movie path
// and name, whose `data` is read back from the file it was kept in. The
// files live under the host's folder, one folder per local path (the
// movie's own path unless a script names a shorter one), each name a file;
// both are made into single safe file names, so no name reaches outside the
// folder. flush() writes at once; everything open is written again when the
// machine ends, as the player does when a movie is unloaded. Remote shared
// objects (getRemote, connect, send) reach nothing.
#include <fstream>
#include <map>
#include <system_error>

#include "../library.hpp"
#include "shared_object_file.hpp"

namespace tivolda::flash::script {

namespace {

namespace fs = std::filesystem;

struct Open_Object {
  Object* object = nullptr;  // the SharedObject
  Object* data = nullptr;    // what it had when last looked at
  fs::path file;             // empty: not kept
};

struct Shared_Service : Vm_Service {
  std::map<std::pair<Text, Text>, Open_Object> open;  // (local path, name)
  void Trace(Tracer& t) const override {
    for (const auto& [key, o] : open) {
      t.Visit(o.object);
      t.Visit(o.data);
    }
  }
  ~Shared_Service() override {
    for (const auto& [key, o] : open) Write(o);
  }
  static bool Write(const Open_Object& o) {
    if (o.file.empty() || !o.data) return false;
    std::error_code ec;
    fs::create_directories(o.file.parent_path(), ec);
    if (ec) return false;
    const std::string bytes = Encode_Shared_Data(o.data);
    if (bytes.size() > kMaxSharedObjectBytes) return false;
    fs::path temp = o.file;
    temp += ".new";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      if (!out) return false;
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out.flush()) return false;
    }
    fs::rename(temp, o.file, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
  }
};

// Characters a shared object's name may not have (Adobe's player refuses them).
bool Acceptable_Name(Text_View name) {
  if (name.empty()) return false;
  for (char16_t c : name)
    if (c < 0x20 || Text_View(u"~%&\\;:\"',<>?# ").find(c) != Text_View::npos) return false;
  return true;
}

// One file name made of any text: letters, digits, '-' and '.' as
// they are (no name of dots alone), everything else as _XXXX; long ones
// are cut and told apart by a hash.
Text Safe_File_Name(Text_View s) {
  Text out;
  for (char16_t c : s) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (plain) {
      out += c;
    } else {
      static const char16_t hex[] = u"0123456789abcdef";
      out += u'_';
      for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 15];
    }
  }
  if (out.find_first_not_of(u'.') == Text::npos) out.insert(0, u"_");
  if (out.size() > 120) {
    std::uint32_t h = 2166136261u;
    for (char16_t c : s) h = (h ^ c) * 16777619u;
    out.resize(100);
    out += u"_" + Number_To_String(h, 16);
  }
  return out;
}

// The path part of the movie's address ("/C:/games/x.swf" for a file).
Text Movie_Path(Vm& vm) {
  const Host_Value url = vm.host().Get_Property(vm.host().Level(0), Clip_Property::Url);
  const auto* s = std::get_if<std::u16string>(&url);
  Text path = s ? *s : Text();
  if (const std::size_t scheme = path.find(u"://"); scheme != Text::npos) {
    path.erase(0, scheme + 3);
    const std::size_t slash = path.find(u'/');
    path = slash == Text::npos ? Text(u"/") : path.substr(slash);
  }
  for (char16_t& c : path)
    if (c == '\\') c = '/';
  if (path.empty() || path[0] != '/') path.insert(0, u"/");
  return path;
}

Value Get_Local(Vm& vm, Call& call) {
  if (call.count() == 0 || !call.arg(0).is_string()) return Value::Null();
  const Text name = call.arg(0).string();
  if (!Acceptable_Name(name)) return Value::Null();
  const Text movie = Movie_Path(vm);
  Text local = movie;
  if (call.count() > 1 && !call.arg(1).is_nullish()) {
    local = vm.To_String(call.arg(1));
    // A local path must lead to the movie.
    if (local.empty() || movie.compare(0, local.size(), local) != 0) return Value::Null();
  }
  Shared_Service& s = vm.Service<Shared_Service>();
  const auto key = std::make_pair(local, name);
  if (const auto it = s.open.find(key); it != s.open.end()) return Value::Of(it->second.object);

  Open_Object o;
  const fs::path folder = vm.host().Shared_Object_Folder();
  if (!folder.empty())
    o.file = folder / fs::u8path(To_Utf8(Safe_File_Name(local))) / fs::u8path(To_Utf8(Safe_File_Name(name) + u".tso"));
  const Value ctor = vm.Get(Value::Of(vm.realm().global), u"SharedObject");
  const Value proto = vm.Get(ctor, u"prototype");
  o.object = vm.New_Object(proto.is_object() ? proto.object() : vm.realm().object_proto);
  if (!o.file.empty()) {
    std::error_code ec;
    const auto size = fs::file_size(o.file, ec);
    if (!ec && size <= kMaxSharedObjectBytes) {
      std::ifstream in(o.file, std::ios::binary);
      std::string bytes(static_cast<std::size_t>(size), '\0');
      if (in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        if (auto data = Decode_Shared_Data(vm, bytes)) o.data = data->object();
    }
  }
  if (!o.data) o.data = vm.New_Object();
  o.object->Put(u"data", Value::Of(o.data), Dont_Delete);
  s.open.emplace(key, o);
  return Value::Of(o.object);
}

Open_Object* Open_Of(Vm& vm, const Call& call) {
  Object* self = call.this_object();
  for (auto& [key, o] : vm.Service<Shared_Service>().open)
    if (o.object == self) {
      // A script may have given the object new data.
      const Value data = vm.Get(Value::Of(self), u"data");
      if (data.is_object()) o.data = data.object();
      return &o;
    }
  return nullptr;
}

Value Flush(Vm& vm, Call& call) {
  Open_Object* o = Open_Of(vm, call);
  if (!o) return Value::Boolean(false);
  return Value::Boolean(o->file.empty() || Shared_Service::Write(*o));
}

Value Clear(Vm& vm, Call& call) {
  Open_Object* o = Open_Of(vm, call);
  if (!o) return {};
  o->data = vm.New_Object();
  o->object->Put(u"data", Value::Of(o->data), Dont_Delete);
  std::error_code ec;
  if (!o->file.empty()) fs::remove(o->file, ec);
  return {};
}

Value Get_Size(Vm& vm, Call& call) {
  Open_Object* o = Open_Of(vm, call);
  if (!o) return Value::Number(0);
  bool any = false;
  for (const auto& slot : o->data->slots()) any = any || !(slot.prop.flags & Dont_Enum);
  return Value::Number(any ? static_cast<double>(Encode_Shared_Data(o->data).size()) : 0);
}

Value Nothing(Vm&, Call&) { return {}; }
Value Null(Vm&, Call&) { return Value::Null(); }
Value False(Vm&, Call&) { return Value::Boolean(false); }
Value Zero(Vm&, Call&) { return Value::Number(0); }

}  // namespace

void Install_Shared_Object_Class(Vm& vm) {
  Object* global = vm.realm().global;
  const Class_Parts c = Library_Class(vm, global, u"SharedObject", Nothing, nullptr);
  Install_Scripted(vm, c.ctor, 0, {{u"getLocal", Get_Local}, {u"getRemote", Null}});
  Install_Scripted(vm, c.ctor, Dont_Enum, {{u"deleteAll", False}, {u"getDiskUsage", Zero}});
  Install(vm, c.proto,
          {{u"clear", Clear},
           {u"close", Nothing},
           {u"connect", False},
           {u"flush", Flush},
           {u"getSize", Get_Size},
           {u"send", Nothing},
           {u"setFps", False}});
  const Class_Parts remote = Library_Class(vm, global, u"RemoteLSOUsage", Nothing, nullptr);
  Install_Scripted(vm, remote.ctor, Dont_Enum, {{u"getURLPageSupport", Nothing}});
}

}  // namespace tivolda::flash::script
