// The machine words of one call into native code, and the texts made for
// it: a string goes as the address of a zero-ended copy (UTF-16; ANSI for
// .p-ascii, UTF-8 for .p-utf8), a .p-bstr as a BSTR made for the call and
// freed after it. A .q or .d takes two words on x86.
#pragma once

#include "host.hpp"
#include "value.hpp"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace pbc {

class Native_Arguments {
 public:
  explicit Native_Arguments(Runtime_Host& host) : host_(host) {}
  ~Native_Arguments();
  Native_Arguments(const Native_Arguments&) = delete;
  Native_Arguments& operator=(const Native_Arguments&) = delete;

  // type: the parameter's type word ("" for none). False for a pseudo-type
  // this runtime can't pass.
  bool Add(const std::string& type, const Value& v);
  void Add_Word(std::uintptr_t word) { words_.push_back(word); }
  const std::vector<std::uintptr_t>& Words() const { return words_; }

 private:
  void Add_Wide(std::uint64_t bits);
  Runtime_Host& host_;
  std::vector<std::uintptr_t> words_;
  std::list<std::u16string> texts_;  // a list: the texts keep their addresses
  std::list<std::string> bytes_;
  std::vector<std::uintptr_t> bstrs_;
};

}  // namespace pbc
