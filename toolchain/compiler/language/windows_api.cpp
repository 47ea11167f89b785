#include "windows_api.hpp"

#include <cctype>
#include <iterator>
#include <set>

namespace pbc {
namespace {

struct Row {
  const char* name;
  const char* dll;
  const char* params;
  char returns;
  bool wide;
};

constexpr bool Plain = false;
constexpr bool Wide = true;

// Sorted by the folded name, as derived.
#define WINDOWS_API(name, dll, params, returns, form) {#name, dll, params, returns, form},
const Row kRows[] = {
#include "windows_api.def"
};
#undef WINDOWS_API

// <0, 0, >0 as the folded names compare.
int Compare_Folded(const char* a, const std::string& b) {
  std::size_t i = 0;
  for (; a[i] != '\0' && i < b.size(); ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x - y;
  }
  if (a[i] == '\0') return i == b.size() ? 0 : -1;
  return 1;
}

void Calls_In(const Expr& e, std::set<std::string>& seen, std::vector<Windows_Function>& out) {
  if (e.kind == Expr_Kind::Call && e.name.size() > 1 && e.name.back() == '_') {
    const std::string name = e.name.substr(0, e.name.size() - 1);
    if (seen.insert(Fold_Name(name)).second) {
      if (std::optional<Windows_Function> f = Find_Windows_Function(name)) {
        f->line = e.line;
        out.push_back(*f);
      }
    }
  }
  for (const auto& a : e.args) Calls_In(*a, seen, out);
}

void Calls_In(const Block& block, std::set<std::string>& seen, std::vector<Windows_Function>& out) {
  for (const Stmt& s : block) {
    if (s.kind == Stmt_Kind::Debugger) continue;  // not compiled
    if (s.target) Calls_In(*s.target, seen, out);
    for (const auto& e : s.exprs) Calls_In(*e, seen, out);
    for (const auto& values : s.cases)
      for (const auto& v : values) Calls_In(*v, seen, out);
    for (const Var_Decl& v : s.vars)
      if (v.init) Calls_In(*v.init, seen, out);
    for (const Block& b : s.blocks) Calls_In(b, seen, out);
  }
}

}  // namespace

std::optional<Windows_Function> Find_Windows_Function(const std::string& name) {
  const Row* first = std::begin(kRows);
  const Row* last = std::end(kRows);
  while (first < last) {
    const Row* mid = first + (last - first) / 2;
    const int c = Compare_Folded(mid->name, name);
    if (c == 0) {
      Windows_Function f;
      f.name = mid->name;
      f.dll = mid->dll;
      f.params = mid->params;
      f.returns = mid->returns;
      f.wide = mid->wide;
      return f;
    }
    if (c < 0) first = mid + 1;
    else last = mid;
  }
  return std::nullopt;
}

std::size_t Windows_Function_Count() { return std::size(kRows); }

std::vector<Windows_Function> Windows_Functions_Called(const Program& program) {
  std::set<std::string> seen;
  std::vector<Windows_Function> out;
  Calls_In(program.statements, seen, out);
  return out;
}

}  // namespace pbc
