// Writing and reading the shared object format.
#include "shared_object_file.hpp"

#include <cstring>
#include <unordered_map>

namespace tivolda::flash::script {

namespace {

enum Tag : std::uint8_t {
  Undefined_Tag = 0,
  Null_Tag = 1,
  False_Tag = 2,
  True_Tag = 3,
  Number_Tag = 4,
  String_Tag = 5,
  Object_Tag = 6,
  Array_Tag = 7,
  Reference_Tag = 8,
  Date_Tag = 9,
};

constexpr char kMagic[] = "TSO1\n";
constexpr std::size_t kMaxDepth = 256;
constexpr std::size_t kMaxObjects = 100000;

class Writer {
 public:
  std::string out{kMagic};

  void Value_Of(const Value& v, std::size_t depth) {
    switch (v.type()) {
      case Type::Undefined: Byte(Undefined_Tag); return;
      case Type::Null: Byte(Null_Tag); return;
      case Type::Boolean: Byte(v.boolean() ? True_Tag : False_Tag); return;
      case Type::Number: Byte(Number_Tag), Double(v.number()); return;
      case Type::String: Byte(String_Tag), String(v.string()); return;
      case Type::Object: Object_Of(v.object(), depth); return;
    }
  }

 private:
  void Byte(std::uint8_t b) { out += static_cast<char>(b); }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void Double(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i) Byte(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  void String(Text_View s) {
    const std::string utf8 = To_Utf8(s);
    U32(static_cast<std::uint32_t>(utf8.size()));
    out += utf8;
  }

  void Object_Of(Object* o, std::size_t depth) {
    if (o->kind() == Object::Kind::Date) {
      Byte(Date_Tag);
      Double(o->primitive().is_number() ? o->primitive().number() : 0);
      return;
    }
    if (const auto it = seen_.find(o); it != seen_.end()) {
      Byte(Reference_Tag);
      U32(it->second);
      return;
    }
    if (depth >= kMaxDepth || seen_.size() >= kMaxObjects) {
      Byte(Undefined_Tag);
      return;
    }
    seen_.emplace(o, static_cast<std::uint32_t>(seen_.size()));
    const bool array = o->kind() == Object::Kind::Array;
    Byte(array ? Array_Tag : Object_Tag);
    if (array) U32(o->length);
    std::vector<const Object::Slot*> kept;
    for (const auto& slot : o->slots())
      if (Keeps(slot)) kept.push_back(&slot);
    U32(static_cast<std::uint32_t>(kept.size()));
    for (const auto* slot : kept) {
      String(*slot->name);
      Value_Of(slot->prop.value, depth + 1);
    }
  }

  static bool Keeps(const Object::Slot& slot) {
    const Property& p = slot.prop;
    if (p.accessor || (p.flags & Dont_Enum)) return false;
    if (!p.value.is_object()) return true;
    const Object* o = p.value.object();
    return !o->callable() && o->kind() != Object::Kind::Clip && o->kind() != Object::Kind::Super;
  }

  std::unordered_map<const Object*, std::uint32_t> seen_;
};

class Reader {
 public:
  Reader(Vm& vm, const std::string& bytes) : vm_(vm), s_(bytes), pos_(sizeof kMagic - 1) {}

  std::optional<Value> Read(std::size_t depth) {
    std::uint8_t tag = 0;
    if (!Byte(tag)) return std::nullopt;
    switch (tag) {
      case Undefined_Tag: return Value{};
      case Null_Tag: return Value::Null();
      case False_Tag: return Value::Boolean(false);
      case True_Tag: return Value::Boolean(true);
      case Number_Tag: {
        double d;
        if (!Double(d)) return std::nullopt;
        return Value::Number(d);
      }
      case Date_Tag: {
        double d;
        if (!Double(d) || !vm_.realm().date_proto) return std::nullopt;
        Object* date = vm_.New_Object(vm_.realm().date_proto);
        date->set_kind(Object::Kind::Date);
        date->set_primitive(Value::Number(d));
        return Value::Of(date);
      }
      case String_Tag: {
        Text t;
        if (!String(t)) return std::nullopt;
        return Value::String(std::move(t));
      }
      case Reference_Tag: {
        std::uint32_t n;
        if (!U32(n) || n >= made_.size()) return std::nullopt;
        return Value::Of(made_[n]);
      }
      case Object_Tag:
      case Array_Tag: return Composite(tag == Array_Tag, depth);
      default: return std::nullopt;
    }
  }

  bool at_end() const { return pos_ == s_.size(); }

 private:
  std::optional<Value> Composite(bool array, std::size_t depth) {
    if (depth >= kMaxDepth || made_.size() >= kMaxObjects) return std::nullopt;
    std::uint32_t length = 0, count = 0;
    if (array && !U32(length)) return std::nullopt;
    if (!U32(count) || count > s_.size() - pos_) return std::nullopt;  // each pair takes bytes
    Object* o = array ? vm_.New_Array() : vm_.New_Object();
    made_.push_back(o);
    for (std::uint32_t i = 0; i < count; ++i) {
      Text name;
      if (!String(name)) return std::nullopt;
      auto v = Read(depth + 1);
      if (!v) return std::nullopt;
      o->Put(name, *v);
    }
    if (array) vm_.Set_Array_Length(o, length);
    return Value::Of(o);
  }

  bool Byte(std::uint8_t& b) {
    if (pos_ >= s_.size()) return false;
    b = static_cast<std::uint8_t>(s_[pos_++]);
    return true;
  }
  bool U32(std::uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
      std::uint8_t b;
      if (!Byte(b)) return false;
      v |= std::uint32_t{b} << (8 * i);
    }
    return true;
  }
  bool Double(double& d) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
      std::uint8_t b;
      if (!Byte(b)) return false;
      bits |= std::uint64_t{b} << (8 * i);
    }
    std::memcpy(&d, &bits, sizeof d);
    return true;
  }
  bool String(Text& t) {
    std::uint32_t n;
    if (!U32(n) || n > s_.size() - pos_) return false;
    t = From_Utf8(std::string_view(s_).substr(pos_, n));
    pos_ += n;
    return true;
  }

  Vm& vm_;
  const std::string& s_;
  std::size_t pos_;
  std::vector<Object*> made_;
};

}  // namespace

std::string Encode_Shared_Data(Object* data) {
  Writer w;
  w.Value_Of(Value::Of(data), 0);
  return std::move(w.out);
}

std::optional<Value> Decode_Shared_Data(Vm& vm, const std::string& bytes) {
  if (bytes.size() > kMaxSharedObjectBytes || bytes.compare(0, sizeof kMagic - 1, kMagic) != 0) return std::nullopt;
  // Nothing collects while the objects are being made: they are rooted once returned.
  Reader r(vm, bytes);
  auto v = r.Read(0);
  if (!v || !r.at_end() || !v->is_object() || v->object()->kind() != Object::Kind::Object) return std::nullopt;
  return v;
}

}  // namespace tivolda::flash::script
