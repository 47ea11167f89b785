#include "native_call.hpp"

static_assert(sizeof(void*) == 4, "the call thunk is written for 32-bit x86");

extern "C" std::uint64_t pbc_call_words(std::uintptr_t function, const std::uintptr_t* words, std::uint32_t count);
extern "C" double pbc_call_words_real(std::uintptr_t function, const std::uintptr_t* words, std::uint32_t count);

// One body for both results: an integer comes back in edx:eax, a float in
// st(0), and the thunk touches neither after the call.
__asm__(
    ".text\n"
    ".globl _pbc_call_words\n"
    ".globl _pbc_call_words_real\n"
    "_pbc_call_words:\n"
    "_pbc_call_words_real:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %ebx\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  movl 12(%ebp), %esi\n"  // words
    "  movl 16(%ebp), %ecx\n"  // count
    "1:\n"
    "  testl %ecx, %ecx\n"
    "  jz 2f\n"
    "  decl %ecx\n"
    "  pushl (%esi,%ecx,4)\n"
    "  jmp 1b\n"
    "2:\n"
    "  call *8(%ebp)\n"
    "  leal -12(%ebp), %esp\n"  // whatever the callee popped
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebx\n"
    "  popl %ebp\n"
    "  ret\n");

namespace pbc {

std::uint64_t Call_With_Words(std::uintptr_t function, const std::vector<std::uintptr_t>& words) {
  return pbc_call_words(function, words.data(), static_cast<std::uint32_t>(words.size()));
}

double Call_With_Words_Real(std::uintptr_t function, const std::vector<std::uintptr_t>& words) {
  return pbc_call_words_real(function, words.data(), static_cast<std::uint32_t>(words.size()));
}

}  // namespace pbc
