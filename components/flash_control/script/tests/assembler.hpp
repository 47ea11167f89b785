// A small action assembler for the tests: action bytes made in code, with
// labels for branches, nested function bodies and blocks.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "actions.hpp"

namespace tivolda::flash::script::testing {

struct Null {};
struct Undef {};
struct Reg {
  std::uint8_t index;
};
struct Const {
  std::uint16_t index;
};
struct F32 {
  float value;
};
using Item = std::variant<std::string, const char*, double, int, bool, Null, Undef, Reg, Const, F32>;

class Asm {
 public:
  Asm& Op(Op op) {
    bytes_.push_back(static_cast<std::uint8_t>(op));
    return *this;
  }
  Asm& Ops(std::initializer_list<script::Op> ops) {
    for (auto o : ops) Op(o);
    return *this;
  }
  Asm& Push(std::initializer_list<Item> items) {
    std::vector<std::uint8_t> b;
    for (const Item& it : items) Encode(it, b);
    return Long(Op::Push, b);
  }
  // Common shapes.
  Asm& Trace(std::initializer_list<Item> items) { return Push(items).Op(Op::Trace); }
  Asm& Get(const std::string& name) { return Push({name}).Op(Op::Get_Variable); }
  Asm& Set(const std::string& name, Item v) { return Push({name, v}).Op(Op::Set_Variable); }
  Asm& Pool(const std::vector<std::string>& strings) {
    std::vector<std::uint8_t> b;
    U16(b, static_cast<std::uint16_t>(strings.size()));
    for (const auto& s : strings) Str(b, s);
    return Long(Op::Constant_Pool, b);
  }
  Asm& Store(std::uint8_t reg) { return Long(Op::Store_Register, {reg}); }
  Asm& Label(const std::string& name) {
    labels_[name] = bytes_.size();
    return *this;
  }
  Asm& Jump(const std::string& label) { return Branch(Op::Jump, label); }
  Asm& If(const std::string& label) { return Branch(Op::If, label); }
  // DefineFunction: the body is its own assembly.
  Asm& Function(const std::string& name, const std::vector<std::string>& params, const Asm& body) {
    const auto code = body.Bytes(false);
    std::vector<std::uint8_t> b;
    Str(b, name);
    U16(b, static_cast<std::uint16_t>(params.size()));
    for (const auto& p : params) Str(b, p);
    U16(b, static_cast<std::uint16_t>(code.size()));
    Long(Op::Define_Function, b);
    bytes_.insert(bytes_.end(), code.begin(), code.end());
    return *this;
  }
  struct Param {
    std::uint8_t reg;
    std::string name;
  };
  Asm& Function2(const std::string& name, const std::vector<Param>& params, std::uint8_t registers,
                 std::uint16_t flags, const Asm& body) {
    const auto code = body.Bytes(false);
    std::vector<std::uint8_t> b;
    Str(b, name);
    U16(b, static_cast<std::uint16_t>(params.size()));
    b.push_back(registers);
    U16(b, flags);
    for (const auto& p : params) {
      b.push_back(p.reg);
      Str(b, p.name);
    }
    U16(b, static_cast<std::uint16_t>(code.size()));
    Long(Op::Define_Function2, b);
    bytes_.insert(bytes_.end(), code.begin(), code.end());
    return *this;
  }
  // Try with the catch variable by name (or in a register when name is empty).
  Asm& Try(const Asm& body, const Asm* handler, const Asm* finally, const std::string& name, std::uint8_t reg = 0) {
    const auto t = body.Bytes(false);
    const auto c = handler ? handler->Bytes(false) : std::vector<std::uint8_t>{};
    const auto f = finally ? finally->Bytes(false) : std::vector<std::uint8_t>{};
    std::vector<std::uint8_t> b;
    b.push_back(static_cast<std::uint8_t>((handler ? 1 : 0) | (finally ? 2 : 0) | (name.empty() ? 4 : 0)));
    U16(b, static_cast<std::uint16_t>(t.size()));
    U16(b, static_cast<std::uint16_t>(c.size()));
    U16(b, static_cast<std::uint16_t>(f.size()));
    if (name.empty()) b.push_back(reg);
    else Str(b, name);
    Long(Op::Try, b);
    for (const auto* part : {&t, &c, &f}) bytes_.insert(bytes_.end(), part->begin(), part->end());
    return *this;
  }
  // With: the object is on the stack.
  Asm& With(const Asm& body) {
    const auto code = body.Bytes(false);
    std::vector<std::uint8_t> b;
    U16(b, static_cast<std::uint16_t>(code.size()));
    Long(Op::With, b);
    bytes_.insert(bytes_.end(), code.begin(), code.end());
    return *this;
  }
  Asm& Goto_Frame2(bool play) { return Long(Op::Goto_Frame2, {static_cast<std::uint8_t>(play ? 1 : 0)}); }
  Asm& Get_Url2(std::uint8_t flags) { return Long(Op::Get_Url2, {flags}); }
  Asm& Set_Target(const std::string& name) {
    std::vector<std::uint8_t> b;
    Str(b, name);
    return Long(Op::Set_Target, b);
  }
  Asm& Raw(const std::vector<std::uint8_t>& b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }
  Asm& Long(script::Op op, const std::vector<std::uint8_t>& operands) {
    bytes_.push_back(static_cast<std::uint8_t>(op));
    U16(bytes_, static_cast<std::uint16_t>(operands.size()));
    bytes_.insert(bytes_.end(), operands.begin(), operands.end());
    return *this;
  }

  // The bytes, ended by an End action unless `end` is false (nested bodies).
  std::vector<std::uint8_t> Bytes(bool end = true) const {
    std::vector<std::uint8_t> out = bytes_;
    for (const auto& [at, label] : fixups_) {
      const auto target = static_cast<std::int64_t>(labels_.at(label));
      const auto offset = static_cast<std::int16_t>(target - static_cast<std::int64_t>(at + 2));
      out[at] = static_cast<std::uint8_t>(offset & 0xFF);
      out[at + 1] = static_cast<std::uint8_t>((offset >> 8) & 0xFF);
    }
    if (end) out.push_back(0);
    return out;
  }

 private:
  static void U16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  static void U32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    U16(b, static_cast<std::uint16_t>(v & 0xFFFF));
    U16(b, static_cast<std::uint16_t>(v >> 16));
  }
  static void Str(std::vector<std::uint8_t>& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
  }
  static void Encode(const Item& it, std::vector<std::uint8_t>& b) {
    if (const auto* s = std::get_if<std::string>(&it)) b.push_back(0), Str(b, *s);
    else if (const auto* c = std::get_if<const char*>(&it)) b.push_back(0), Str(b, *c);
    else if (const auto* d = std::get_if<double>(&it)) {
      b.push_back(6);
      std::uint64_t bits;
      std::memcpy(&bits, d, sizeof bits);
      U32(b, static_cast<std::uint32_t>(bits >> 32));
      U32(b, static_cast<std::uint32_t>(bits));
    } else if (const auto* i = std::get_if<int>(&it)) b.push_back(7), U32(b, static_cast<std::uint32_t>(*i));
    else if (const auto* x = std::get_if<bool>(&it)) b.push_back(5), b.push_back(*x ? 1 : 0);
    else if (std::holds_alternative<Null>(it)) b.push_back(2);
    else if (std::holds_alternative<Undef>(it)) b.push_back(3);
    else if (const auto* r = std::get_if<Reg>(&it)) b.push_back(4), b.push_back(r->index);
    else if (const auto* k = std::get_if<Const>(&it)) {
      if (k->index < 256) b.push_back(8), b.push_back(static_cast<std::uint8_t>(k->index));
      else b.push_back(9), U16(b, k->index);
    } else if (const auto* f = std::get_if<F32>(&it)) {
      b.push_back(1);
      std::uint32_t bits;
      std::memcpy(&bits, &f->value, sizeof bits);
      U32(b, bits);
    }
  }
  Asm& Branch(script::Op op, const std::string& label) {
    bytes_.push_back(static_cast<std::uint8_t>(op));
    U16(bytes_, 2);
    fixups_.emplace_back(bytes_.size(), label);
    U16(bytes_, 0);
    return *this;
  }

  std::vector<std::uint8_t> bytes_;
  std::map<std::string, std::size_t> labels_;
  std::vector<std::pair<std::size_t, std::string>> fixups_;
};

}  // namespace tivolda::flash::script::testing
