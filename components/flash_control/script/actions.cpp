// Action table and bounded decoding of actions and their operands.
#include "actions.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace tivolda::flash::script {

namespace {

const std::array<const Action_Info*, 256>& By_Code() {
  static const std::array<const Action_Info*, 256> table = [] {
    std::array<const Action_Info*, 256> t{};
    for (const auto& a : All_Actions()) t[a.code] = &a;
    return t;
  }();
  return table;
}

}  // namespace

const std::vector<Action_Info>& All_Actions() {
  static const std::vector<Action_Info> actions = {
#define TIVOLDA_AVM1_INFO(code, id, name, version, operands) {code, name, version, Operands::operands},
      TIVOLDA_AVM1_ACTIONS(TIVOLDA_AVM1_INFO)
#undef TIVOLDA_AVM1_INFO
  };
  return actions;
}

const Action_Info* Find_Action(std::uint8_t code) { return By_Code()[code]; }

std::optional<Action> Decode_Action(Span code, std::size_t offset) {
  if (!code.data || offset >= code.size) return std::nullopt;
  Action a;
  a.code = code.data[offset];
  a.offset = offset;
  if (a.code == 0) return std::nullopt;
  if (a.code < 0x80) {
    a.next = offset + 1;
    return a;
  }
  if (offset + 3 > code.size) return std::nullopt;
  const std::size_t length = code.data[offset + 1] | (std::size_t{code.data[offset + 2]} << 8);
  if (offset + 3 + length > code.size) return std::nullopt;
  a.operands = Span{code.data + offset + 3, length};
  a.next = offset + 3 + length;
  return a;
}

std::uint8_t Operand_Reader::U8() {
  if (pos_ + 1 > s_.size) {
    ok_ = false;
    pos_ = s_.size;
    return 0;
  }
  return s_.data[pos_++];
}

std::uint16_t Operand_Reader::U16() {
  const std::uint16_t lo = U8();
  const std::uint16_t hi = U8();
  return static_cast<std::uint16_t>(lo | (hi << 8));
}

std::uint32_t Operand_Reader::U32() {
  const std::uint32_t lo = U16();
  const std::uint32_t hi = U16();
  return lo | (hi << 16);
}

double Operand_Reader::F32() {
  const std::uint32_t bits = U32();
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return static_cast<double>(f);
}

double Operand_Reader::F64() {
  const std::uint64_t hi = U32();
  const std::uint64_t lo = U32();
  const std::uint64_t bits = (hi << 32) | lo;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::string_view Operand_Reader::Str() {
  if (pos_ >= s_.size) {
    ok_ = false;
    return {};
  }
  const auto* begin = s_.data + pos_;
  const auto* end = static_cast<const std::uint8_t*>(std::memchr(begin, 0, s_.size - pos_));
  if (!end) {
    // No terminator: the string runs to the end of the operands.
    ok_ = false;
    pos_ = s_.size;
    return {};
  }
  pos_ += static_cast<std::size_t>(end - begin) + 1;
  return std::string_view(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
}

void Operand_Reader::Skip(std::size_t n) {
  if (n > s_.size - pos_) {
    ok_ = false;
    pos_ = s_.size;
    return;
  }
  pos_ += n;
}

std::optional<Url_Operands> Read_Url(Span s) {
  Operand_Reader r(s);
  Url_Operands u;
  u.url = r.Str();
  u.target = r.Str();
  if (!r.ok()) return std::nullopt;
  return u;
}

std::optional<Wait_Operands> Read_Wait(Span s) {
  Operand_Reader r(s);
  Wait_Operands w;
  w.frame = r.U16();
  w.skip = r.U8();
  if (!r.ok()) return std::nullopt;
  return w;
}

std::optional<std::vector<std::string_view>> Read_Pool(Span s) {
  Operand_Reader r(s);
  const std::uint16_t count = r.U16();
  if (!r.ok()) return std::nullopt;
  std::vector<std::string_view> pool;
  pool.reserve(std::min<std::size_t>(count, s.size));
  for (std::uint16_t i = 0; i < count; ++i) {
    const auto str = r.Str();
    if (!r.ok()) break;  // a short pool keeps the strings it has
    pool.push_back(str);
  }
  return pool;
}

std::optional<Function_Operands> Read_Function(Span s) {
  Operand_Reader r(s);
  Function_Operands f;
  f.name = r.Str();
  const std::uint16_t count = r.U16();
  for (std::uint16_t i = 0; i < count && r.ok(); ++i) f.params.push_back({0, r.Str()});
  f.code_size = r.U16();
  if (!r.ok()) return std::nullopt;
  return f;
}

std::optional<Function_Operands> Read_Function2(Span s) {
  Operand_Reader r(s);
  Function_Operands f;
  f.name = r.Str();
  const std::uint16_t count = r.U16();
  f.register_count = r.U8();
  f.flags = r.U16();
  for (std::uint16_t i = 0; i < count && r.ok(); ++i) {
    Function_Operands::Param p;
    p.reg = r.U8();
    p.name = r.Str();
    f.params.push_back(p);
  }
  f.code_size = r.U16();
  if (!r.ok()) return std::nullopt;
  return f;
}

std::optional<Try_Operands> Read_Try(Span s) {
  Operand_Reader r(s);
  Try_Operands t;
  const std::uint8_t flags = r.U8();
  t.has_catch = flags & 1;
  t.has_finally = flags & 2;
  t.catch_in_register = flags & 4;
  t.try_size = r.U16();
  t.catch_size = r.U16();
  t.finally_size = r.U16();
  if (t.catch_in_register) t.catch_register = r.U8();
  else t.catch_name = r.Str();
  if (!r.ok()) return std::nullopt;
  return t;
}

std::optional<Goto2_Operands> Read_Goto2(Span s) {
  Operand_Reader r(s);
  Goto2_Operands g;
  const std::uint8_t flags = r.U8();
  g.play = flags & 1;
  if (flags & 2) g.bias = r.U16();
  if (!r.ok()) return std::nullopt;
  return g;
}

std::optional<Push_Item> Push_Reader::Next() {
  if (r_.at_end()) return std::nullopt;
  Push_Item item;
  switch (r_.U8()) {
    case 0: item.kind = Push_Item::Kind::String, item.text = r_.Str(); break;
    case 1: item.kind = Push_Item::Kind::Float, item.number = r_.F32(); break;
    case 2: item.kind = Push_Item::Kind::Null; break;
    case 3: item.kind = Push_Item::Kind::Undefined; break;
    case 4: item.kind = Push_Item::Kind::Register, item.index = r_.U8(); break;
    case 5: item.kind = Push_Item::Kind::Boolean, item.boolean = r_.U8() != 0; break;
    case 6: item.kind = Push_Item::Kind::Double, item.number = r_.F64(); break;
    case 7: item.kind = Push_Item::Kind::Integer, item.number = static_cast<std::int32_t>(r_.U32()); break;
    case 8: item.kind = Push_Item::Kind::Constant, item.index = r_.U8(); break;
    case 9: item.kind = Push_Item::Kind::Constant, item.index = r_.U16(); break;
    default: return std::nullopt;
  }
  if (!r_.ok()) return std::nullopt;
  return item;
}

}  // namespace tivolda::flash::script
