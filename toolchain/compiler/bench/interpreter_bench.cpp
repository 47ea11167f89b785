// Benchmark: the interpreter on a script of loops, procedure calls, string
// building and structure fields, run natively through a host that keeps
// what is printed. Reports the time to read the program (parse) and to run
// it (the run includes what the runtime prepares before the first
// statement: the checker's pass over the names), the best of several runs,
// and the script's result so that two builds can be compared. Given a
// source file too (a player's), reports what the runtime does with it
// before it runs: parse it, and resolve its names. Build it without the
// sanitizers for figures:
//   build/release/toolchain/compiler/pbc_interpreter_bench [runs [SOURCE.pb]]
// Reports; asserts nothing.
#include "checker.hpp"
#include "interpreter.hpp"
#include "parser.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const char kScript[] = R"(Structure Point3
  x.l
  y.l
  z.d
  name$
EndStructure

Procedure Fib(n)
  If n < 2
    ProcedureReturn n
  EndIf
  ProcedureReturn Fib(n - 1) + Fib(n - 2)
EndProcedure

Procedure.s Padded(n)
  Protected s$ = Str(n)
  ProcedureReturn RSet(s$, 6, "0")
EndProcedure

Procedure Sum_Point(*p.Point3)
  ProcedureReturn *p\x + *p\y
EndProcedure

Global total.q
Define p.Point3
Define text$, i, j

For i = 1 To 100000
  p\x = i
  p\y = p\x * 2
  p\z = p\y / 3.0
  total + Sum_Point(@p) + i % 7
Next

total + Fib(18)

For i = 1 To 2000
  text$ = ""
  For j = 1 To 20
    text$ + Chr(65 + j % 26)
  Next
  p\name$ = Padded(i) + text$
  total + Len(p\name$) + FindString(text$, "K")
Next

i = 0
While i < 50000
  i + 1
  If i & 1 = 0
    total + 1
  ElseIf i % 3 = 0
    total - 1
  EndIf
Wend

OpenConsole()
PrintN(Str(total))
)";

// Text is ASCII; what is printed is kept; nothing native is called.
class Quiet_Host : public pbc::Runtime_Host {
 public:
  std::string output;

  std::u16string From_Ansi(const std::string& b) override { return std::u16string(b.begin(), b.end()); }
  std::string To_Ansi(const std::u16string& t) override { return std::string(t.begin(), t.end()); }
  bool Open_Console() override { return true; }
  void Print(const std::u16string& text) override { output += To_Ansi(text); }
  std::uintptr_t Resolve(const std::string&, const std::string&, bool& dll_found) override {
    dll_found = false;
    return 0;
  }
  pbc::Native_Result Call_Native(std::uintptr_t, const std::vector<std::uintptr_t>&, bool, int) override { return {}; }
  bool Read_Native_Word(std::uintptr_t, std::uintptr_t&) override { return false; }
  std::uintptr_t Make_Bstr(const std::u16string&) override { return 0; }
  void Free_Bstr(std::uintptr_t) override {}
  std::uintptr_t Load_Library(const std::u16string&) override { return 0; }
  void Free_Library(std::uintptr_t) override {}
  std::uintptr_t Library_Function(std::uintptr_t, const std::string&) override { return 0; }
  std::optional<pbc::Value> Call_Library(const pbc::Library_Call&) override { return std::nullopt; }
};

double Milliseconds_Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  double best_parse = 1e300, best_run = 1e300;
  std::string result;
  for (int r = 0; r < runs; ++r) {
    auto start = std::chrono::steady_clock::now();
    const pbc::Program program = pbc::Parse(kScript);
    best_parse = std::min(best_parse, Milliseconds_Since(start));
    Quiet_Host host;
    start = std::chrono::steady_clock::now();
    try {
      pbc::Run_Program(program, pbc::Program_Data{}, host);
    } catch (const pbc::Runtime_Error& e) {
      std::printf("Line %d: %s\n", e.line(), e.what());
      return 1;
    }
    best_run = std::min(best_run, Milliseconds_Since(start));
    result = host.output;
  }
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) result.pop_back();
  std::printf("interpreter script (best of %d): parse %.2f ms, run %.1f ms, result %s\n", runs, best_parse, best_run,
              result.c_str());
  if (argc > 2) {
    std::ifstream file(argv[2], std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string source = text.str();
    double best_read = 1e300, best_resolve = 1e300;
    for (int r = 0; r < runs; ++r) {
      auto start = std::chrono::steady_clock::now();
      const pbc::Program program = pbc::Parse(source);
      best_read = std::min(best_read, Milliseconds_Since(start));
      const std::vector<pbc::Windows_Function> functions = pbc::Windows_Functions_Called(program);
      start = std::chrono::steady_clock::now();
      pbc::Resolve_Program(program, functions, {});
      best_resolve = std::min(best_resolve, Milliseconds_Since(start));
    }
    std::printf("%s (%zu bytes, best of %d): parse %.2f ms, resolve %.2f ms\n", argv[2], source.size(), runs, best_read,
                best_resolve);
  }
  return 0;
}
