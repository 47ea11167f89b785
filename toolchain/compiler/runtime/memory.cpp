#include "memory.hpp"

#include <cstring>

namespace pbc {

std::uint8_t* Memory::Allocate(std::size_t size) {
  Block b;
  // A block of no bytes still has an address of its own.
  b.owned = std::make_unique<std::uint8_t[]>(size == 0 ? 1 : size);
  std::memset(b.owned.get(), 0, size == 0 ? 1 : size);
  b.bytes = b.owned.get();
  b.size = size;
  std::uint8_t* p = b.owned.get();
  blocks_[reinterpret_cast<Address>(p)] = std::move(b);
  return p;
}

bool Memory::Free(Address address) {
  auto it = blocks_.find(address);
  if (it == blocks_.end() || !it->second.owned) return false;
  blocks_.erase(it);
  return true;
}

void Memory::Add_View(const std::uint8_t* bytes, std::size_t size) {
  if (bytes == nullptr) return;
  Block b;
  b.bytes = bytes;
  b.size = size;
  blocks_[reinterpret_cast<Address>(bytes)] = std::move(b);
}

const Memory::Block* Memory::Find(Address address, std::size_t size) const {
  auto it = blocks_.upper_bound(address);
  if (it == blocks_.begin()) return nullptr;
  --it;
  const Address offset = address - it->first;
  if (offset > it->second.size || size > it->second.size - offset) return nullptr;
  return &it->second;
}

const std::uint8_t* Memory::Readable(Address address, std::size_t size) const {
  const Block* b = Find(address, size);
  return b == nullptr ? nullptr : b->bytes + (address - reinterpret_cast<Address>(b->bytes));
}

std::uint8_t* Memory::Writable(Address address, std::size_t size) {
  const Block* b = Find(address, size);
  if (b == nullptr || !b->owned) return nullptr;
  return b->owned.get() + (address - reinterpret_cast<Address>(b->bytes));
}

std::size_t Memory::Room(Address address) const {
  const Block* b = Find(address, 0);
  return b == nullptr ? 0 : b->size - (address - reinterpret_cast<Address>(b->bytes));
}

std::int64_t Memory::Block_Size(Address address) const {
  auto it = blocks_.find(address);
  return it == blocks_.end() ? -1 : static_cast<std::int64_t>(it->second.size);
}

}  // namespace pbc
