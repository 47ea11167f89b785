// The program's memory as the program reaches it: every address checked
// against its blocks, a fault naming the line ("Invalid memory access…"),
// integers read and written little-endian; and the memory built-ins
// (Peek…, Poke…, AllocateMemory, FreeMemory, MemorySize, CopyMemory,
// whose handlers are builtin_call.hpp's).
#pragma once

#include "memory.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pbc {

const std::uint8_t* Read_At(const Memory& memory, Memory::Address address, std::size_t size, int line);
std::uint8_t* Write_At(Memory& memory, Memory::Address address, std::size_t size, int line);
// UTF-16 text at an address of the program's memory, up to its zero, the
// given number of characters (length >= 0), or the end of its block.
std::u16string Read_Text(const Memory& memory, Memory::Address address, std::int64_t length, int line);

std::int64_t Read_Integer(const std::uint8_t* p, std::size_t size, bool is_signed);
void Write_Integer(std::uint8_t* p, std::size_t size, std::uint64_t v);

}  // namespace pbc
