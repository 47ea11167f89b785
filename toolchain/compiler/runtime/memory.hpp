// The blocks of memory a running program owns: its variables, its strings,
// its structures, what AllocateMemory gave it, and the read-only view of its
// data section. Every address the interpreter reads or writes is checked
// against them first; memory that native code hands back (a COM object, a
// BSTR) is native code's business and is never dereferenced here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace pbc {

class Memory {
 public:
  using Address = std::uintptr_t;

  // A zeroed, writable block that stays at its address until freed.
  std::uint8_t* Allocate(std::size_t size);
  // True when address is the start of a block given by Allocate.
  bool Free(Address address);
  // A read-only span the program may read but not free (the data section).
  void Add_View(const std::uint8_t* bytes, std::size_t size);

  // Null unless [address, address + size) lies inside one block.
  const std::uint8_t* Readable(Address address, std::size_t size) const;
  std::uint8_t* Writable(Address address, std::size_t size);
  // Bytes from address to the end of its block; 0 outside every block.
  std::size_t Room(Address address) const;
  // The size of the block that starts at address, or -1.
  std::int64_t Block_Size(Address address) const;

 private:
  struct Block {
    std::unique_ptr<std::uint8_t[]> owned;
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
  };
  const Block* Find(Address address, std::size_t size) const;
  std::map<Address, Block> blocks_;  // by start address
};

}  // namespace pbc
