// The checked file seam and the loads under way.
#include "file_loading.hpp"

#include <fstream>
#include <system_error>
#include <vector>

namespace tivolda::flash::script {

namespace {

namespace fs = std::filesystem;

// Lets a script load text files from below the movie's folder and answers it in a later step.
// Start_Load queues a request, and Load_Service::Step takes out those that are due, reads each
// file and calls its done function. Movie_File works on the address as text and builds a path from
// checked segments, then Read_Movie_File compares the resolved path with the folder again, because
// links on disk do not show in the text. A refused address and an unreadable file both end as an
// empty result.
int Hex_Digit(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes as UTF-8 bytes; nothing when an escape makes a zero byte.
std::optional<Text> Percent_Decoded(Text_View s) {
  // Bytes are gathered first and decoded together, because one character can span several escapes:
  // %C3%A9 is a single letter.
  std::string bytes;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A percent sign without two hex digits after it is kept as it stands, so "100%" is unchanged.
    // %41 becomes 4 * 16 + 1 = 65, the letter A.
    if (s[i] == '%' && i + 2 < s.size() && Hex_Digit(s[i + 1]) >= 0 && Hex_Digit(s[i + 2]) >= 0) {
      const char b = static_cast<char>(Hex_Digit(s[i + 1]) * 16 + Hex_Digit(s[i + 2]));
      if (b == 0) return std::nullopt;
      bytes += b;
      i += 2;
    } else {
      bytes += To_Utf8(s.substr(i, 1));
    }
  }
  return From_Utf8(bytes);
}

char16_t Lower(char16_t c) { return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c + 32) : c; }

// On Windows names match without regard to the case of A to Z, elsewhere they have to be
// identical.
bool Same_Name(Text_View a, Text_View b) {
#ifdef _WIN32
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
#else
  return a == b;
#endif
}

// Names Windows gives to devices, with or without an extension.
bool Device_Name(Text_View segment) {
  // Only the part before the first dot counts, lowered and without trailing spaces, so "NUL.txt"
  // and "con .txt" are both caught.
  Text base;
  for (char16_t c : segment) {
    if (c == '.') break;
    base += Lower(c);
  }
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (const char16_t* d : {u"con", u"prn", u"aux", u"nul", u"conin$", u"conout$"})
    if (base == d) return true;
  // Exactly one digit may follow: "com1" is a device, "com10" is an ordinary name.
  if (base.size() == 4 && (base.compare(0, 3, u"com") == 0 || base.compare(0, 3, u"lpt") == 0) && base[3] >= '0' &&
      base[3] <= '9')
    return true;
  return false;
}

bool Acceptable_Segment(Text_View s) {
  if (s.empty() || s == u"." || s == u"..") return false;
  for (char16_t c : s)
    if (c < 0x20 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|') return false;
  if (s.back() == '.' || s.back() == ' ') return false;  // Windows drops them: another name for the same file
  return !Device_Name(s);
}

// Both slashes separate on all platforms. Empty pieces are kept, so "/a//b" gives "", "a", "",
// "b", and Normal_Segments drops them later.
std::vector<Text> Split_Path(Text_View p) {
  std::vector<Text> out;
  Text cur;
  for (char16_t c : p) {
    if (c == '/' || c == '\\') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

// '.' and empty segments dropped, '..' taken back; nothing when '..' climbs above the start.
std::optional<std::vector<Text>> Normal_Segments(const std::vector<Text>& in) {
  std::vector<Text> out;
  for (const Text& s : in) {
    if (s.empty() || s == u".") continue;
    if (s == u"..") {
      // For "a/../../b" the first ".." takes back "a" and the second finds nothing left, so the
      // whole path is refused.
      if (out.empty()) return std::nullopt;
      out.pop_back();
      continue;
    }
    out.push_back(s);
  }
  return out;
}

bool Has_Scheme(Text_View a, Text& scheme) {
  const std::size_t colon = a.find(u':');
  if (colon == Text_View::npos || colon < 2) return false;  // "C:" is a drive
  for (std::size_t i = 0; i < colon; ++i) {
    const char16_t c = a[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '.' || c == '-';
    if (!(letter || (i > 0 && other))) return false;
  }
  // The caller's scheme is written only once the name has passed, and in lower case, so "FILE:"
  // compares equal to "file".
  scheme.clear();
  for (std::size_t i = 0; i < colon; ++i) scheme += Lower(a[i]);
  return true;
}

bool Is_Absolute(Text_View p) {
  if (!p.empty() && (p[0] == '/' || p[0] == '\\')) return true;
  return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z'));
}

// Splits the folder the way Split_Path and Normal_Segments split an address, so the two can be
// compared piece by piece. "/home/movies/" gives "home" and "movies", and a drive such as "C:"
// stays as the first piece.
std::vector<Text> Folder_Segments(const fs::path& folder) {
  std::vector<Text> out;
  for (const fs::path& part : folder.lexically_normal()) {
    const Text s = From_Utf8(part.u8string());
    if (s.empty() || s == u"/" || s == u"\\" || s == u".") continue;
    out.push_back(s);
  }
  return out;
}

bool Inside(const fs::path& folder, const fs::path& file) {
  std::error_code ec;
  // Both paths are resolved on disk first, so a link below the folder that leads elsewhere is
  // compared by its target. A path that cannot be resolved counts as outside.
  const fs::path f = fs::weakly_canonical(folder, ec);
  if (ec) return false;
  const fs::path p = fs::weakly_canonical(file, ec);
  if (ec) return false;
  auto fi = f.begin();
  auto pi = p.begin();
  for (; fi != f.end(); ++fi, ++pi) {
    if (fi->empty()) continue;
    if (pi == p.end() || !Same_Name(From_Utf8(fi->u8string()), From_Utf8(pi->u8string()))) return false;
  }
  // Something has to remain after the folder's own parts: the folder itself is not inside itself.
  return pi != p.end();
}

// Holds the requests between Start_Load and the step that answers them. A request leaves the list
// before its file is read, so it is answered once.
struct Load_Service : Vm_Service {
  struct Request {
    Value owner;
    Text address;
    Load_Done done = nullptr;
    double issued_ms = 0;
    int steps = 0;
  };
  std::vector<Request> pending;

  // A waiting owner may be referenced from nowhere else, so it is marked here to survive until its
  // answer.
  void Trace(Tracer& t) const override {
    for (const Request& r : pending) t.Visit(r.owner);
  }

  void Step(Vm& vm) override {
    const double now = vm.host().Timer_Ms();
    std::vector<Request> ready;
    for (auto it = pending.begin(); it != pending.end();) {
      // Time has passed since the request (the next frame), or it waited a step already.
      if (now > it->issued_ms || ++it->steps >= 2) {
        // Due requests are moved out before a callback runs, because a callback may start another
        // load and grow pending, which would invalidate the iterators of this loop.
        ready.push_back(std::move(*it));
        it = pending.erase(it);
      } else {
        ++it;
      }
    }
    // Owners taken out of pending are no longer reached by Trace, so they are rooted for the rest
    // of the step.
    std::vector<Value> hold;
    for (const Request& r : ready) hold.push_back(r.owner);
    Vm::Root_Scope keep(vm, hold);
    const fs::path folder = ready.empty() ? fs::path() : vm.host().Movie_Folder();
    for (const Request& r : ready) {
      // When the file cannot be read the result stays as constructed, and done is called all the
      // same, so the owner hears of failures too.
      Load_Result result;
      if (auto bytes = Read_Movie_File(folder, r.address)) {
        result.bytes = static_cast<double>(bytes->size());
        result.text = Decode_File_Text(*bytes, vm.version());
      }
      vm.Run_Guarded([&] { r.done(vm, r.owner, result); });
    }
  }
};

}  // namespace

std::optional<fs::path> Movie_File(const fs::path& folder, Text_View address) {
  if (folder.empty()) return std::nullopt;
  Text a(address);
  // The query and fragment name no part of a file.
  if (const std::size_t cut = a.find_first_of(u"?#"); cut != Text::npos) a.resize(cut);
  Text scheme;
  bool absolute = false;
  if (Has_Scheme(a, scheme)) {
    if (scheme != u"file") return std::nullopt;
    // Five characters are "file:". What follows has to begin with two slashes, then a host that is
    // empty or localhost, up to the next slash.
    a.erase(0, 5);
    if (a.compare(0, 2, u"//") != 0) return std::nullopt;
    a.erase(0, 2);
    const std::size_t slash = a.find(u'/');
    const Text host = a.substr(0, slash);
    if (!host.empty() && !Equal_Folded(host, u"localhost")) return std::nullopt;
    a = slash == Text::npos ? Text() : a.substr(slash);
    // file:///C:/dir: the drive follows the slash.
    if (a.size() >= 3 && a[0] == '/' && a[2] == ':') a.erase(0, 1);
    absolute = true;
  }
  // Decoding comes after the query is cut, so %23 can put a # in a file name, and before the
  // split, so an escaped slash or ".." meets the same rules as a plain one.
  const std::optional<Text> decoded = Percent_Decoded(a);
  if (!decoded) return std::nullopt;
  absolute = absolute || Is_Absolute(*decoded);
  std::vector<Text> parts = Split_Path(*decoded);
  if (absolute) {
    // The path must start with the folder's own.
    std::vector<Text> base = Folder_Segments(folder);
    // Dots are resolved before the comparison, otherwise a path could begin with the folder's
    // names and then climb out of it.
    auto normal = Normal_Segments(parts);
    if (!normal) return std::nullopt;
    if (normal->size() <= base.size()) return std::nullopt;
    for (std::size_t i = 0; i < base.size(); ++i)
      if (!Same_Name((*normal)[i], base[i])) return std::nullopt;
    parts.assign(normal->begin() + static_cast<std::ptrdiff_t>(base.size()), normal->end());
  }
  // This is where relative addresses are resolved. For absolute ones the segments are already
  // normal and pass through unchanged.
  const auto normal = Normal_Segments(parts);
  if (!normal || normal->empty()) return std::nullopt;
  fs::path out = folder;
  for (const Text& s : *normal) {
    if (!Acceptable_Segment(s)) return std::nullopt;
    out /= fs::u8path(To_Utf8(s));
  }
  return out;
}

Text Decode_File_Text(const std::string& bytes, int version) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 2 && ((b(0) == 0xFE && b(1) == 0xFF) || (b(0) == 0xFF && b(1) == 0xFE))) {
    const bool big = b(0) == 0xFE;
    Text out;
    // The two mark bytes are skipped and an odd last byte is dropped. FE FF 00 41 gives the single
    // unit 0x0041, the letter A.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      out += static_cast<char16_t>(big ? (b(i) << 8 | b(i + 1)) : (b(i + 1) << 8 | b(i)));
    return out;
  }
  if (bytes.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) return From_Utf8(std::string_view(bytes).substr(3));
  // Without a mark the movie's version decides: UTF-8 from version 6 on, From_Bytes for older
  // ones.
  return version >= 6 ? From_Utf8(bytes) : From_Bytes(bytes);
}

std::optional<std::string> Read_Movie_File(const fs::path& folder, Text_View address) {
  const auto path = Movie_File(folder, address);
  if (!path) return std::nullopt;
  std::error_code ec;
  if (!Inside(folder, *path) || !fs::is_regular_file(*path, ec) || ec) return std::nullopt;
  const auto size = fs::file_size(*path, ec);
  // The size is checked before the buffer is allocated.
  if (ec || size > kMaxFileBytes) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A read that comes up short, as when the file shrinks meanwhile, gives nothing and not a
  // partial text. An empty file passes with an empty string, which is distinct from a failed load.
  if (static_cast<std::uintmax_t>(in.gcount()) != size) return std::nullopt;
  return bytes;
}

// parse is the name of the method that takes the text. It runs first and loaded is set next, so
// onLoad already sees the finished object. On failure only onLoad(false) is called and loaded is
// not touched.
void Answer_Loaded_Data(Vm& vm, const Value& self, const Value& text, Text_View parse) {
  if (text.is_undefined()) {
    vm.Call_Method(self, u"onLoad", {Value::Boolean(false)});
    return;
  }
  vm.Call_Method(self, parse, {text});
  Set_Hidden(vm, self, u"loaded", Value::Boolean(true));
  vm.Call_Method(self, u"onLoad", {Value::Boolean(true)});
}

void Set_Hidden(Vm& vm, const Value& o, Text_View name, const Value& v) {
  // The value is set first because the flag can only go on a property that exists.
  vm.Set(o, name, v);
  if (o.is_object())
    if (Property* p = o.object()->Find(name)) p->flags |= Dont_Enum;
}

// addRequestHeader(name, value) or (array of names and values): kept in _customHeaders.
Value Add_Request_Header(Vm& vm, Call& call) {
  Value list = vm.Get(call.this_value, u"_customHeaders");
  if (list.is_undefined()) {
    // Array is looked up in _global at this moment, so a script that replaced it gets its own
    // class here.
    list = vm.Construct(vm.Get(Value::Of(vm.realm().global), u"Array"), {});
    vm.Set(call.this_value, u"_customHeaders", list);
    if (Object* o = call.this_object())
      if (Property* p = o->Find(u"_customHeaders"))
        p->flags |= Dont_Enum | Dont_Delete | (vm.version() < 6 ? Only_From_6 : 0);  // unseen by version 5 movies
    list = vm.Get(call.this_value, u"_customHeaders");
  }
  const auto push = [&](const Value& n, const Value& v) {
    // A pair is stored only when both parts are strings. Others are skipped without a sign to the
    // script.
    if (n.is_string() && v.is_string()) vm.Call_Method(list, u"push", {n, v});
  };
  if (call.arg(0).is_object() && call.arg(0).object()->kind() == Object::Kind::Array) {
    Object* a = call.arg(0).object();
    // Entries are taken two at a time and a last name without a value is left out: five entries
    // give two pairs.
    for (std::uint32_t i = 0; i + 1 < a->length; i += 2)
      push(vm.Get(a, Number_To_String(i)), vm.Get(a, Number_To_String(i + 1)));
  } else {
    push(call.arg(0), call.arg(1));
  }
  return {};
}

void Start_Load(Vm& vm, const Value& owner, Text_View address, Load_Done done) {
  auto& service = vm.Service<Load_Service>();
  // The request is only queued, so done runs from a later Step and never inside this call. The
  // time noted here lets Step tell whether the clock has moved on.
  service.pending.push_back({owner, Text(address), done, vm.host().Timer_Ms(), 0});
}

}  // namespace tivolda::flash::script
