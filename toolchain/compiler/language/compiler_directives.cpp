#include "compiler_directives.hpp"

#include "constant_eval.hpp"
#include "diagnostic.hpp"

#include <optional>

namespace pbc {
namespace {

class Directives {
 public:
  // Walks the statements in source order, as the compiler reads them, with
  // the constants defined so far.
  void Resolve(Block& block) {
    Block kept;
    for (Stmt& s : block) {
      switch (s.kind) {
        case Stmt_Kind::Compiler_If:
        case Stmt_Kind::Compiler_Select:
          if (std::optional<std::size_t> branch = Chosen(s)) {
            Resolve(s.blocks[*branch]);
            for (Stmt& inner : s.blocks[*branch]) kept.push_back(std::move(inner));
          }
          continue;
        case Stmt_Kind::Compiler_Error:
          if (Same_Name(s.keyword, "CompilerError")) {
            const Constant_Value message = constants_.Evaluate(*s.exprs[0]);
            throw Compile_Error(s.line, message.is_string ? message.text : std::to_string(message.number));
          }
          continue;  // a warning: the compilation goes on
        case Stmt_Kind::Constant_Def:
        case Stmt_Kind::Enumeration:
          // The checker reports a faulty definition where it comes.
          try {
            constants_.Apply(s);
          } catch (const Compile_Error&) {
          }
          break;
        default:
          for (Block& inner : s.blocks) Resolve(inner);
          break;
      }
      kept.push_back(std::move(s));
    }
    block = std::move(kept);
  }

 private:
  std::int64_t Integer(const Expr& e) const {
    const Constant_Value v = constants_.Evaluate(e);
    if (v.is_string || v.is_float)
      throw Compile_Error(e.line, "Integer constant expression expected for compiler directives.");
    return v.number;
  }

  // The branch the directive compiles, if any.
  std::optional<std::size_t> Chosen(const Stmt& s) const {
    if (s.kind == Stmt_Kind::Compiler_If) {
      for (std::size_t i = 0; i < s.blocks.size(); ++i)
        if (i >= s.exprs.size() || Integer(*s.exprs[i]) != 0) return i;
      return std::nullopt;
    }
    const std::int64_t subject = Integer(*s.exprs[0]);
    for (std::size_t i = 0; i < s.cases.size(); ++i)
      if (s.cases[i].empty() || Integer(*s.cases[i][0]) == subject) return i;
    return std::nullopt;
  }

  Constant_Table constants_;
};

}  // namespace

void Resolve_Compiler_Directives(Program& program) { Directives().Resolve(program.statements); }

}  // namespace pbc
