#include "memory_functions.hpp"

#include "builtin_call.hpp"
#include "builtin_values.hpp"
#include "runtime_error.hpp"
#include "utf_text.hpp"

#include <algorithm>
#include <cstring>
#include <new>

namespace pbc {
namespace {

using Address = Memory::Address;

std::string Hex_Address(Address a) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  do {
    s.insert(s.begin(), digits[a % 16]);
    a /= 16;
  } while (a != 0);
  return "$" + s;
}

constexpr std::int64_t kUnicode = values::kPB_Unicode;
constexpr std::int64_t kUtf8 = values::kPB_UTF8;

Address Address_Arg(const Builtin_Call& c, std::size_t i) { return static_cast<Address>(c.Number(i)); }

// Peek… and Poke… of an integer of its size.
Value Peek(const Builtin_Call& c, std::size_t size, bool is_signed) {
  return Value::Of(Read_Integer(Read_At(c.memory, Address_Arg(c, 0), size, c.line), size, is_signed));
}
Value Poke(const Builtin_Call& c, std::size_t size) {
  Write_Integer(Write_At(c.memory, Address_Arg(c, 0), size, c.line), size, static_cast<std::uint64_t>(c.Number(1)));
  return Value();
}

}  // namespace

const std::uint8_t* Read_At(const Memory& memory, Address address, std::size_t size, int line) {
  const std::uint8_t* p = memory.Readable(address, size);
  if (p == nullptr)
    throw Runtime_Error(line, "Invalid memory access: the address " + Hex_Address(address) + " is not memory of the program.");
  return p;
}

std::uint8_t* Write_At(Memory& memory, Address address, std::size_t size, int line) {
  std::uint8_t* p = memory.Writable(address, size);
  if (p == nullptr) {
    if (memory.Readable(address, size) != nullptr)
      throw Runtime_Error(line, "Invalid memory access: the address " + Hex_Address(address) + " is read-only.");
    throw Runtime_Error(line, "Invalid memory access: the address " + Hex_Address(address) + " is not memory of the program.");
  }
  return p;
}

std::u16string Read_Text(const Memory& memory, Address address, std::int64_t length, int line) {
  Read_At(memory, address, 0, line);
  const std::size_t room = memory.Room(address) / 2;
  std::size_t most = room;
  if (length >= 0) {
    if (static_cast<std::uint64_t>(length) > room) Read_At(memory, address, static_cast<std::size_t>(length) * 2, line);
    most = static_cast<std::size_t>(length);
  }
  const std::uint8_t* p = Read_At(memory, address, most * 2, line);
  std::u16string out;
  for (std::size_t i = 0; i < most; ++i) {
    const auto c = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
    if (c == 0) break;
    out += c;
  }
  return out;
}

std::int64_t Read_Integer(const std::uint8_t* p, std::size_t size, bool is_signed) {
  std::uint64_t v = 0;
  for (std::size_t i = size; i-- > 0;) v = v << 8 | p[i];
  if (is_signed && size < 8 && (v >> (size * 8 - 1)) != 0) v |= ~std::uint64_t{0} << (size * 8);
  return static_cast<std::int64_t>(v);
}

void Write_Integer(std::uint8_t* p, std::size_t size, std::uint64_t v) {
  for (std::size_t i = 0; i < size; ++i, v >>= 8) p[i] = static_cast<std::uint8_t>(v);
}

Value Builtin_PeekS(const Builtin_Call& c) {
  const Address at = Address_Arg(c, 0);
  const std::int64_t length = c.Number(1, -1), format = c.Number(2, kUnicode);
  if (format == kUnicode) return Value::Of_Text(Read_Text(c.memory, at, length, c.line));
  Read_At(c.memory, at, 0, c.line);
  const std::size_t room = c.memory.Room(at);
  std::size_t most = room;
  if (length >= 0) most = static_cast<std::size_t>(length);
  const std::uint8_t* p = Read_At(c.memory, at, std::min(most, room), c.line);
  if (most > room) Read_At(c.memory, at, most, c.line);
  std::string bytes;
  for (std::size_t i = 0; i < most && p[i] != 0; ++i) bytes += static_cast<char>(p[i]);
  return Value::Of_Text(format == kUtf8 ? Utf8_To_Utf16(bytes) : c.host.From_Ansi(bytes));
}
Value Builtin_PeekB(const Builtin_Call& c) { return Peek(c, 1, true); }
Value Builtin_PeekA(const Builtin_Call& c) { return Peek(c, 1, false); }
Value Builtin_PeekW(const Builtin_Call& c) { return Peek(c, 2, true); }
Value Builtin_PeekU(const Builtin_Call& c) { return Peek(c, 2, false); }
Value Builtin_PeekC(const Builtin_Call& c) { return Peek(c, 2, false); }
Value Builtin_PeekL(const Builtin_Call& c) { return Peek(c, 4, true); }
Value Builtin_PeekI(const Builtin_Call& c) { return Peek(c, sizeof(void*), true); }
Value Builtin_PeekQ(const Builtin_Call& c) { return Peek(c, 8, true); }

Value Builtin_PokeS(const Builtin_Call& c) {
  const std::u16string t = c.Text(1);
  const std::int64_t length = c.Number(2, -1), format = c.Number(3, kUnicode);
  std::string bytes;
  if (format == kUnicode) {
    for (char16_t ch : t) {
      bytes += static_cast<char>(ch & 0xFF);
      bytes += static_cast<char>(ch >> 8);
    }
  } else {
    bytes = format == kUtf8 ? Utf16_To_Utf8(t) : c.host.To_Ansi(t);
  }
  const std::size_t unit = format == kUnicode ? 2 : 1;
  if (length >= 0 && static_cast<std::uint64_t>(length) * unit < bytes.size())
    bytes.resize(static_cast<std::size_t>(length) * unit);
  std::uint8_t* p = Write_At(c.memory, Address_Arg(c, 0), bytes.size() + unit, c.line);
  std::memcpy(p, bytes.data(), bytes.size());
  std::memset(p + bytes.size(), 0, unit);
  return Value::Of(static_cast<std::int64_t>(bytes.size() / unit));
}
Value Builtin_PokeB(const Builtin_Call& c) { return Poke(c, 1); }
Value Builtin_PokeA(const Builtin_Call& c) { return Poke(c, 1); }
Value Builtin_PokeW(const Builtin_Call& c) { return Poke(c, 2); }
Value Builtin_PokeU(const Builtin_Call& c) { return Poke(c, 2); }
Value Builtin_PokeC(const Builtin_Call& c) { return Poke(c, 2); }
Value Builtin_PokeL(const Builtin_Call& c) { return Poke(c, 4); }
Value Builtin_PokeI(const Builtin_Call& c) { return Poke(c, sizeof(void*)); }
Value Builtin_PokeQ(const Builtin_Call& c) { return Poke(c, 8); }

Value Builtin_AllocateMemory(const Builtin_Call& c) {
  const std::int64_t size = c.Number(0);
  if (size <= 0 || size > (std::int64_t{1} << 30)) return Value::Of(0);
  // As PureBasic's: no memory to be had gives 0, not a fault.
  try {
    return Value::Of(static_cast<std::int64_t>(reinterpret_cast<Address>(c.memory.Allocate(static_cast<std::size_t>(size)))));
  } catch (const std::bad_alloc&) {
    return Value::Of(0);
  }
}
Value Builtin_FreeMemory(const Builtin_Call& c) {
  if (!c.memory.Free(Address_Arg(c, 0))) c.Fail("FreeMemory: the address is not memory given by AllocateMemory.");
  return Value();
}
Value Builtin_MemorySize(const Builtin_Call& c) {
  const std::int64_t size = c.memory.Block_Size(Address_Arg(c, 0));
  if (size < 0) c.Fail("MemorySize: the address is not memory given by AllocateMemory.");
  return Value::Of(size);
}
Value Builtin_CopyMemory(const Builtin_Call& c) {
  const std::int64_t size = c.Number(2);
  if (size < 0) c.Fail("CopyMemory: the length is negative.");
  const std::uint8_t* from = Read_At(c.memory, Address_Arg(c, 0), static_cast<std::size_t>(size), c.line);
  std::memmove(Write_At(c.memory, Address_Arg(c, 1), static_cast<std::size_t>(size), c.line), from,
               static_cast<std::size_t>(size));
  return Value();
}

}  // namespace pbc
