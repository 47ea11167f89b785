#include "checker.hpp"

#include "builtins.hpp"
#include "constant_eval.hpp"
#include "diagnostic.hpp"

#include <map>
#include <optional>
#include <set>

namespace pbc {
namespace {

const char* const kBasicTypes[] = {"b", "a", "c", "w", "u", "l", "i", "q", "f", "d", "s"};
const char* const kPseudoTypes[] = {"p-unicode", "p-ascii", "p-utf8", "p-bstr", "p-variant"};

bool Is_Basic_Type(const std::string& type) {
  for (const char* t : kBasicTypes)
    if (Same_Name(type, t)) return true;
  return false;
}
bool Is_Pseudo_Type(const std::string& type) {
  for (const char* t : kPseudoTypes)
    if (Same_Name(type, t)) return true;
  return false;
}

// What kind of value a name of this type and spelling holds; .p-variant
// acts as a number, the other pseudotypes as strings.
Value_Kind Kind_Of(const std::string& name, const std::string& type) {
  if (!name.empty() && name.back() == '$') return Value_Kind::String;
  if (Same_Name(type, "s") || (Is_Pseudo_Type(type) && !Same_Name(type, "p-variant"))) return Value_Kind::String;
  if (Same_Name(type, "f") || Same_Name(type, "d")) return Value_Kind::Float;
  return Value_Kind::Number;
}

const char* Kind_Word(Value_Kind k) {
  switch (k) {
    case Value_Kind::String: return "a string";
    case Value_Kind::None: return "no value";
    default: return "a number";
  }
}

struct Method_Info {
  std::vector<Value_Kind> kinds;  // parameter kinds (None: either)
  int slot = 0;                   // in the vtable, the bases' methods first
  const Prototype* prototype = nullptr;  // null for a built-in interface's
};

struct Interface_Info {
  std::string base;
  std::map<std::string, Method_Info> methods;  // by folded name
  int method_count = 0;                        // its bases' too
};

struct Field_Info {
  Field field;
  int index = 0;  // its place in the structure, the base's fields first
};

struct Structure_Info {
  std::map<std::string, Field_Info> fields;  // by folded name
};

// The range a constant value must fit in for a sized type, as the
// compiler's overflow check has it (signed and unsigned values both fit).
struct Sized_Range {
  const char* type;
  std::int64_t least, most;
  const char* message;
};
const Sized_Range kSizedRanges[] = {
    {"b", -128, 255, "Overflow error: a 'byte' value (.b) must be between -128 and +255."},
    {"a", 0, 255, "Overflow error: a 'character' value (.c) or 'ascii' (.a) must be between 0 and 255."},
    {"c", 0, 65535, "Overflow error: a 'character' value (.c) or 'unicode' (.u) must be between 0 and 65535."},
    {"u", 0, 65535, "Overflow error: a 'character' value (.c) or 'unicode' (.u) must be between 0 and 65535."},
    {"w", -32768, 65535, "Overflow error: a 'word' value (.w) must be between -32768 and +65535."},
    {"l", -2147483648LL, 4294967295LL, "Overflow error: a 'long' value (.l) must be between -2147483648 and +4294967295."},
};

bool Is_Comparison(const Expr& e) {
  if (e.kind != Expr_Kind::Binary) return false;
  switch (e.binary) {
    case Binary_Op::Equal: case Binary_Op::Not_Equal: case Binary_Op::Less:
    case Binary_Op::Less_Equal: case Binary_Op::Greater: case Binary_Op::Greater_Equal:
      return true;
    default:
      return false;
  }
}
bool Is_Logical(const Expr& e) {
  return (e.kind == Expr_Kind::Binary &&
          (e.binary == Binary_Op::And || e.binary == Binary_Op::Or || e.binary == Binary_Op::Xor)) ||
         (e.kind == Expr_Kind::Unary && e.unary == Unary_Op::Not);
}

// The type a declaration means: '' and '.i' are one, '$' is '.s', a
// pointer is a pointer whatever it points at.
std::string Declared_Type(const std::string& name, const std::string& type) {
  if (!name.empty() && name[0] == '*') return "*";
  if (!name.empty() && name.back() == '$') return "s";
  return type.empty() ? "i" : Fold_Name(type);
}

struct Callable {
  std::string name;
  std::vector<Value_Kind> params;  // None: either kind
  int required = 0;
  Value_Kind returns = Value_Kind::Number;
};

// A variable as a scope knows it: its type as written and its slot.
struct Variable_Entry {
  std::string type;
  Storage storage = Storage::Static;
  int slot = 0;
};

using Scope = std::map<std::string, Variable_Entry>;  // by folded variable name

class Checker {
 public:
  Checker(const Program& program, Check_Surroundings& outside) : outside_(outside), files_(outside.Files()) {
    result_.names.resize(static_cast<std::size_t>(program.node_count));
  }

  Resolution Run(const Program& program) {
    Collect_Labels(program.statements, labels_);
    for (const Stmt& s : program.statements) Statement(s);
    for (const auto& [name, proto] : declared_)
      if (!defined_.count(name))
        throw Compile_Error(proto->line, "Procedure '" + proto->name + "()' is declared but never defined.");
    return std::move(result_);
  }

 private:
  // ---- pre-pass: labels may be used before they are defined ----------------
  // A label inside a procedure is that procedure's own.
  void Collect_Labels(const Block& block, std::set<std::string>& labels) {
    for (const Stmt& s : block) {
      if (s.kind == Stmt_Kind::Label) {
        const std::string key = Fold_Name(s.name);
        if (labels.count(key)) throw Compile_Error(s.line, "Label '" + s.name + "' is already declared.");
        labels.insert(key);
      }
      if (s.kind == Stmt_Kind::Procedure) {
        Collect_Labels(s.blocks[0], procedure_labels_[Fold_Name(s.proto.name)]);
        continue;
      }
      for (const Block& inner : s.blocks) Collect_Labels(inner, labels);
    }
  }

  bool Label_Known(const std::string& name) const {
    const std::string key = Fold_Name(name);
    if (proc_ != nullptr) {
      auto it = procedure_labels_.find(Fold_Name(proc_->name));
      if (it != procedure_labels_.end() && it->second.count(key)) return true;
    }
    return labels_.count(key) > 0 || outside_.Data_Label(key);
  }

  // ---- what names stand for ---------------------------------------------------
  void Bind(int id, const Name_Binding& b) { result_.names[static_cast<std::size_t>(id)] = b; }
  static Name_Binding Binding(Name_Kind kind, int index) {
    Name_Binding b;
    b.kind = kind;
    b.index = index;
    return b;
  }
  static Name_Binding Variable_Binding(const Variable_Entry& v) {
    Name_Binding b = Binding(Name_Kind::Variable, v.slot);
    b.storage = v.storage;
    return b;
  }
  // The row's place in the rows, added when it is not there yet.
  template <typename Rows, typename Row>
  static int Index_Of(Rows& rows, const Row& row) {
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == row) return static_cast<int>(i);
    rows.push_back(row);
    return static_cast<int>(rows.size() - 1);
  }

  // A new slot for a variable, in static storage or the procedure's frame.
  Variable_Entry New_Slot(Storage storage, const std::string& name, const std::string& type) {
    std::vector<Variable_Slot>& slots = storage == Storage::Static ? result_.statics : *frame_;
    slots.push_back({name, type});
    return {type, storage, static_cast<int>(slots.size() - 1)};
  }
  // A new variable of the main code or a Global one: the slot that a
  // procedure's Shared took for it before, if one did.
  Variable_Entry New_Main_Slot(const std::string& name, const std::string& type) {
    auto it = shared_ahead_.find(Fold_Name(name));
    if (it == shared_ahead_.end()) return New_Slot(Storage::Static, name, type);
    Variable_Entry v{type, Storage::Static, it->second};
    shared_ahead_.erase(it);
    return v;
  }
  // A declared type given to a variable first used without one.
  void Set_Type(Variable_Entry& v, const std::string& type) {
    v.type = type;
    std::vector<Variable_Slot>& slots = v.storage == Storage::Static ? result_.statics : *frame_;
    slots[static_cast<std::size_t>(v.slot)].type = type;
  }

  // The expression's value, known now: a #constant, a default parameter.
  void Bind_Value(const Expr& e, const Constant_Value& v) {
    Bind(e.id, Binding(Name_Kind::Constant, static_cast<int>(result_.constants.size())));
    result_.constants.push_back(v);
  }
  Constant_Value Bind_Constant(const Expr& e) {
    const Constant_Value c = Constant(e.name, e.line);
    Bind_Value(e, c);
    return c;
  }

  // ---- statements ------------------------------------------------------------
  void Body(const Block& block) {
    for (const Stmt& s : block) Statement(s);
  }

  void Statement(const Stmt& s) {
    switch (s.kind) {
      case Stmt_Kind::Expression:
        Expression(*s.exprs[0], true);
        break;
      case Stmt_Kind::Assign: Assign(s); break;
      case Stmt_Kind::Label: break;
      case Stmt_Kind::Debugger: break;  // not compiled without the debugger
      case Stmt_Kind::Compiler_If:
      case Stmt_Kind::Compiler_Select:
      case Stmt_Kind::Compiler_Error: break;  // taken by the parser (compiler_directives)
      case Stmt_Kind::If:
        for (const auto& c : s.exprs) Condition(*c);
        for (const Block& b : s.blocks) Body(b);
        break;
      case Stmt_Kind::Select: {
        const Value_Kind subject = Expression(*s.exprs[0], false);
        for (const auto& values : s.cases)
          for (const auto& v : values) Case_Value(*v, subject);
        for (const Block& b : s.blocks) Body(b);
        break;
      }
      case Stmt_Kind::Repeat:
      case Stmt_Kind::While:
        if (s.kind == Stmt_Kind::While) Condition(*s.exprs[0]);
        ++loops_;
        Body(s.blocks[0]);
        --loops_;
        if (s.kind == Stmt_Kind::Repeat && !s.exprs.empty()) Condition(*s.exprs[0]);
        break;
      case Stmt_Kind::For: For(s); break;
      case Stmt_Kind::Break:
      case Stmt_Kind::Continue:
        if (loops_ == 0)
          throw Compile_Error(s.line, std::string("'") + (s.kind == Stmt_Kind::Break ? "Break" : "Continue") +
                                          "' outside a loop.");
        if (!s.exprs.empty() && s.exprs[0]->integer < 1)
          throw Compile_Error(s.line, "'Break' level has to be above or equal to 1.");
        if (!s.exprs.empty() && s.exprs[0]->integer > loops_)
          throw Compile_Error(s.line, "'Break' level is too high (higher than loop number).");
        break;
      case Stmt_Kind::Procedure_Return: Procedure_Return(s); break;
      case Stmt_Kind::End:
        if (!s.exprs.empty()) Number_Expected(*s.exprs[0], "'End'");
        break;
      case Stmt_Kind::Variables: Variables(s); break;
      case Stmt_Kind::Procedure: Procedure(s); break;
      case Stmt_Kind::Declare: Declare(s.proto); break;
      case Stmt_Kind::Prototype: Prototype_Type(s.proto); break;
      case Stmt_Kind::Import: Import(s); break;
      case Stmt_Kind::Interface: Interface(s); break;
      case Stmt_Kind::Structure: Structure(s); break;
      case Stmt_Kind::Enumeration:
      case Stmt_Kind::Constant_Def: constants_.Apply(s); break;
      case Stmt_Kind::Data_Section:
        for (const Stmt& d : s.blocks[0]) Data_Entry(d);
        break;
      case Stmt_Kind::Data:
      case Stmt_Kind::Include_Binary: Data_Entry(s); break;
      case Stmt_Kind::Enable_Explicit: explicit_ = Same_Name(s.keyword, "EnableExplicit"); break;
    }
  }

  void Assign(const Stmt& s) {
    const Value_Kind value = Expression(*s.exprs[0], false);
    const Value_Kind target = Expression(*s.target, false);
    Same_Kind(target, value, s.line, "assigned");
    if (s.target->kind == Expr_Kind::Variable) Fits_Type(Variable(*s.target).type, *s.exprs[0], s.line);
    else if (s.target->kind == Expr_Kind::Member) Fits_Type(member_type_, *s.exprs[0], s.line);
  }

  // A constant value given to a sized type must fit in it.
  void Fits_Type(const std::string& type, const Expr& value, int line) {
    if (!outside_.Values_Checked()) return;
    for (const Sized_Range& r : kSizedRanges) {
      if (!Same_Name(type, r.type)) continue;
      std::optional<Constant_Value> v = Try_Constant(value);
      if (v && !v->is_string && !v->is_float && (v->number < r.least || v->number > r.most))
        throw Compile_Error(line, r.message);
    }
  }

  // The value of a constant expression, or nothing when it is not one.
  std::optional<Constant_Value> Try_Constant(const Expr& e) const {
    try {
      return constants_.Evaluate(e);
    } catch (const Compile_Error&) {
      return std::nullopt;
    }
  }

  void Same_Kind(Value_Kind target, Value_Kind value, int line, const char* what) {
    const bool target_string = target == Value_Kind::String;
    const bool value_string = value == Value_Kind::String;
    if (target_string != value_string)
      throw Compile_Error(line, std::string("Type mismatch: ") + Kind_Word(value) + " can't be " + what +
                                    " to " + (target_string ? "a string" : "a numeric") + " variable.");
  }

  // The expression of If, ElseIf, While, Until and Bool(): the one place
  // where comparisons, joined by And, Or, XOr and Not, give a value.
  void Condition(const Expr& e) {
    if (Is_Logical(e)) {
      for (const auto& a : e.args) Condition(*a);
      return;
    }
    if (Is_Comparison(e)) {
      Compared(e);
      return;
    }
    if (Expression(e, false) == Value_Kind::String)
      throw Compile_Error(e.line, "A string can't be used as a condition; compare it with '=' or '<>'.");
  }

  void Compared(const Expr& e) {
    const Value_Kind a = Expression(*e.args[0], false);
    const Value_Kind b = Expression(*e.args[1], false);
    if (a == Value_Kind::None || b == Value_Kind::None)
      throw Compile_Error(e.line, "A function that returns no value can't be used in an expression.");
    if ((a == Value_Kind::String) != (b == Value_Kind::String))
      throw Compile_Error(e.line, "A string can't be compared with a number.");
  }

  void Number_Expected(const Expr& e, const char* where) {
    if (Expression(e, false) == Value_Kind::String)
      throw Compile_Error(e.line, std::string("A number is expected for ") + where + ", not a string.");
  }

  void Case_Value(const Expr& v, Value_Kind subject) {
    if (v.kind == Expr_Kind::Binary && v.binary == Binary_Op::Range) {  // numbers only
      if (subject == Value_Kind::String) throw Compile_Error(v.line, "'To' in a 'Case' takes numeric values only.");
      Case_Value(*v.args[0], subject);
      Case_Value(*v.args[1], subject);
      return;
    }
    if (Is_Logical(v)) throw Compile_Error(v.line, "Logic operands (And, Or, Xor, Not) can't be used with 'Case'.");
    const Value_Kind k = Expression(v, false);
    if ((k == Value_Kind::String) != (subject == Value_Kind::String))
      throw Compile_Error(v.line, "The 'Case' value and the 'Select' value must both be strings or both numbers.");
  }

  void For(const Stmt& s) {
    if (Expression(*s.target, false) == Value_Kind::String)
      throw Compile_Error(s.line, "'For' needs a numeric variable.");
    for (const auto& e : s.exprs) Number_Expected(*e, "'For'");
    ++loops_;
    Body(s.blocks[0]);
    --loops_;
  }

  void Procedure_Return(const Stmt& s) {
    if (proc_ == nullptr) throw Compile_Error(s.line, "'ProcedureReturn' outside a procedure.");
    if (s.exprs.empty()) return;
    const Value_Kind value = Expression(*s.exprs[0], false);
    const Value_Kind wanted = Kind_Of(proc_->name, proc_->return_type);
    if ((value == Value_Kind::String) != (wanted == Value_Kind::String))
      throw Compile_Error(s.line, std::string("'ProcedureReturn' gives ") + Kind_Word(value) + " but '" +
                                      proc_->name + "()' returns " + Kind_Word(wanted) + ".");
  }

  void Variables(const Stmt& s) {
    const bool global = Same_Name(s.keyword, "Global");
    const bool local = Same_Name(s.keyword, "Protected") || Same_Name(s.keyword, "Static");
    if (!global && proc_ == nullptr && !Same_Name(s.keyword, "Define"))
      throw Compile_Error(s.line, "'" + s.keyword + "' is only allowed inside a procedure.");
    for (const Var_Decl& v : s.vars) {
      Check_Type(v.type, v.line, false);
      const std::string key = Fold_Name(v.name);
      if (Same_Name(s.keyword, "Shared")) {
        Bind(v.id, Variable_Binding(Share(v)));
        continue;
      }
      if (v.init) {
        Same_Kind(Kind_Of(v.name, v.type), Expression(*v.init, false), v.line, "assigned");
        if (Same_Name(s.keyword, "Static") && !Try_Constant(*v.init))
          throw Compile_Error(v.line, "Only literal expressions are valid for 'Static' or 'Threaded'.");
        Fits_Type(v.type, *v.init, v.line);
      }
      if (local && !local_names_.insert(key).second)
        throw Compile_Error(v.line, "Local variable already declared: " + v.name + ".");
      if (global && proc_ == nullptr && main_.count(key))
        throw Compile_Error(v.line, "Variable already declared with a different scope: " + v.name + ".");
      const bool is_static = Same_Name(s.keyword, "Static");
      Scope& scope = global ? globals_ : proc_ != nullptr ? *locals_ : main_;
      Bind(v.id, Variable_Binding(Declare_In(scope, v.name, v.type, v.line, is_static)));
    }
  }

  // Shared in a procedure: the main code's variable (a Global one first),
  // made now when the main code has none yet.
  const Variable_Entry& Share(const Var_Decl& v) {
    const std::string key = Fold_Name(v.name);
    const Variable_Entry* main = nullptr;
    for (Scope* scope : {&globals_, &main_}) {
      auto it = scope->find(key);
      if (it != scope->end()) {
        main = &it->second;
        break;
      }
    }
    Variable_Entry shared;
    if (main != nullptr) {
      shared = *main;
    } else {
      auto ahead = shared_ahead_.find(key);
      if (ahead == shared_ahead_.end())
        ahead = shared_ahead_.emplace(key, New_Slot(Storage::Static, v.name, v.type).slot).first;
      shared = {v.type, Storage::Static, ahead->second};
    }
    auto it = locals_->find(key);
    if (it != locals_->end() && !shared.type.empty() && !it->second.type.empty() &&
        !Same_Name(it->second.type, shared.type))
      throw Compile_Error(v.line, "Variable '" + v.name + "' is already declared with another type.");
    if (it == locals_->end()) return (*locals_)[key] = shared;
    if (it->second.type.empty() && !shared.type.empty()) Set_Type(it->second, shared.type);
    return it->second;
  }

  // Declares a variable in its scope; a Static one gets a slot of static
  // storage of its own.
  const Variable_Entry& Declare_In(Scope& scope, const std::string& name, const std::string& type, int line,
                                   bool is_static = false) {
    const std::string key = Fold_Name(name);
    auto it = scope.find(key);
    if (it != scope.end() && !type.empty() && !it->second.type.empty() && !Same_Name(it->second.type, type))
      throw Compile_Error(line, "Variable '" + name + "' is already declared with another type.");
    if (it == scope.end() || is_static) {
      const std::string kept = it != scope.end() && type.empty() ? it->second.type : type;
      return scope[key] = Create_In(scope, name, kept, is_static);
    }
    if (it->second.type.empty()) Set_Type(it->second, type);
    return it->second;
  }

  // A new variable of the scope: the main code's and Global ones, and
  // Static ones, live in static storage; the others in the frame.
  Variable_Entry Create_In(const Scope& scope, const std::string& name, const std::string& type, bool is_static) {
    if (is_static) return New_Slot(Storage::Static, name, type);
    if (&scope == locals_) return New_Slot(Storage::Frame, name, type);
    return New_Main_Slot(name, type);
  }

  void Check_Type(const std::string& type, int line, bool parameter) {
    if (type.empty() || Is_Basic_Type(type)) return;
    if (Is_Pseudo_Type(type)) {
      if (!parameter)
        throw Compile_Error(line, "The pseudotype '." + type +
                                      "' can only be used for the parameters of prototypes, interfaces and imported functions.");
      return;
    }
    const std::string key = Fold_Name(type);
    if (structures_.count(key) || Find_Builtin_Structure(type) != nullptr) return;
    if (Find_Interface(type) != nullptr || prototypes_.count(key)) return;
    throw Compile_Error(line, "Unknown type '." + type + "'.");
  }

  // The rules every parameter list follows: known types (pseudotypes only
  // where allow_pseudo), each name once, the optional parameters last,
  // constant defaults, 0 for a pseudotype.
  void Check_Prototype(const Prototype& p, bool allow_pseudo) {
    Check_Type(p.return_type, p.line, false);
    std::set<std::string> names;
    bool optional = false;
    for (const Param& param : p.params) {
      Check_Type(param.type, p.line, allow_pseudo);
      if (!names.insert(Fold_Name(param.name)).second)
        throw Compile_Error(p.line, "Procedure parameter can't be declared twice: " + param.name + ".");
      if (param.default_value) {
        optional = true;
        const Constant_Value v = Evaluate(*param.default_value);
        Bind_Value(*param.default_value, v);
        if (Is_Pseudo_Type(param.type) && (v.is_string || v.As_Float() != 0.0))
          throw Compile_Error(p.line, "Default value for pseudotype has to be 0.");
      } else if (optional) {
        throw Compile_Error(p.line, "All optional parameters must be grouped at the end.");
      }
    }
  }

  // A Declare and its procedure, or two Declares of one name, say the same.
  static bool Same_Prototype(const Prototype& a, const Prototype& b) {
    if (Declared_Type(a.name, a.return_type) != Declared_Type(b.name, b.return_type)) return false;
    if (a.params.size() != b.params.size()) return false;
    for (std::size_t i = 0; i < a.params.size(); ++i) {
      const Param& x = a.params[i];
      const Param& y = b.params[i];
      if (Declared_Type(x.name, x.type) != Declared_Type(y.name, y.type)) return false;
      if (static_cast<bool>(x.default_value) != static_cast<bool>(y.default_value)) return false;
    }
    return true;
  }

  void Declare(const Prototype& p) {
    Check_Prototype(p, false);
    const std::string key = Fold_Name(p.name);
    Reject_Taken_Name(p.name, p.line);
    auto it = declared_.find(key);
    if (it != declared_.end() && !Same_Prototype(*it->second, p))
      throw Compile_Error(p.line, "Declare doesn't match with real Procedure.");
    declared_[key] = &p;
    if (procedure_index_.emplace(key, static_cast<int>(result_.procedures.size())).second)
      result_.procedures.emplace_back();
  }

  // Structures, interfaces and prototypes name types: none may be named as a native one.
  static void Not_A_Native_Type_Name(const std::string& name, int line) {
    if (Is_Basic_Type(name))
      throw Compile_Error(line, "A 'Structure', 'Interface' or 'Prototype' can't have a native type name: " + name + ".");
  }

  void Prototype_Type(const Prototype& p) {
    Not_A_Native_Type_Name(p.name, p.line);
    Check_Prototype(p, true);
    const std::string key = Fold_Name(p.name);
    if (prototypes_.count(key) || Find_Interface(p.name) != nullptr || structures_.count(key) ||
        Find_Builtin_Structure(p.name) != nullptr)
      throw Compile_Error(p.line, "Type '" + p.name + "' is already declared.");
    prototypes_[key] = &p;
  }

  void Reject_Taken_Name(const std::string& name, int line) {
    if (Find_Builtin_Function(name) != nullptr)
      throw Compile_Error(line, "'" + name + "()' is already a built-in function.");
    if (imports_.count(Fold_Name(name)))
      throw Compile_Error(line, "'" + name + "()' is already an imported function.");
  }

  void Procedure(const Stmt& s) {
    const std::string key = Fold_Name(s.proto.name);
    if (defined_.count(key)) throw Compile_Error(s.line, "Procedure '" + s.proto.name + "()' is already defined.");
    Declare(s.proto);
    defined_.insert(key);
    Procedure_Names& names = result_.procedures[static_cast<std::size_t>(procedure_index_.at(key))];
    names.definition = &s;
    Scope locals;
    locals_ = &locals;
    frame_ = &names.frame;
    local_names_.clear();
    for (const Param& param : s.proto.params) {
      Declare_In(locals, param.name, param.type, s.line);
      local_names_.insert(Fold_Name(param.name));
    }
    proc_ = &s.proto;
    Body(s.blocks[0]);
    proc_ = nullptr;
    frame_ = nullptr;
    locals_ = nullptr;
  }

  void Import(const Stmt& s) {
    for (const Prototype& p : s.protos) {
      Check_Prototype(p, true);
      if (Kind_Of("", p.return_type) == Value_Kind::String)
        throw Compile_Error(p.line, "'String' return type can't be used in Import/EndImport section.");
      if (Find_Builtin_Function(p.name) != nullptr)
        throw Compile_Error(p.line, "'" + p.name + "()' is already a built-in function.");
      imports_[Fold_Name(p.name)] = static_cast<int>(result_.imports.size());
      result_.imports.push_back({&s, &p});
    }
  }

  const Interface_Info* Find_Interface(const std::string& name) {
    auto it = interfaces_.find(Fold_Name(name));
    if (it != interfaces_.end()) return &it->second;
    const Builtin_Interface* b = Find_Builtin_Interface(name);
    if (b == nullptr) return nullptr;
    Interface_Info info;
    info.base = b->base;
    const Interface_Info* base = info.base.empty() ? nullptr : Find_Interface(info.base);
    info.method_count = base != nullptr ? base->method_count : 0;
    for (const Builtin_Method& m : b->methods) {
      Method_Info& method = info.methods[Fold_Name(m.name)];
      method.kinds.assign(static_cast<std::size_t>(m.params), Value_Kind::None);
      method.slot = info.method_count++;
    }
    return &(interfaces_[Fold_Name(name)] = std::move(info));
  }

  void Interface(const Stmt& s) {
    Not_A_Native_Type_Name(s.name, s.line);
    const std::string key = Fold_Name(s.name);
    if (interfaces_.count(key) || Find_Builtin_Interface(s.name) != nullptr)
      throw Compile_Error(s.line, "Interface '" + s.name + "' is already declared.");
    if (!s.base.empty() && Find_Interface(s.base) == nullptr)
      throw Compile_Error(s.line, "Unknown interface '" + s.base + "' after 'Extends'.");
    Interface_Info info;
    info.base = s.base;
    info.method_count = s.base.empty() ? 0 : Find_Interface(s.base)->method_count;
    for (const Prototype& p : s.protos) {
      Check_Prototype(p, true);
      if (Find_Method(s.base, p.name) != nullptr || info.methods.count(Fold_Name(p.name)))
        throw Compile_Error(p.line, "Method '" + p.name + "()' is already declared in '" + s.name + "'.");
      Method_Info& method = info.methods[Fold_Name(p.name)];
      for (const Param& param : p.params)
        method.kinds.push_back(Kind_Of(param.name, param.type) == Value_Kind::String ? Value_Kind::String
                                                                                      : Value_Kind::Number);
      method.slot = info.method_count++;
      method.prototype = &p;
    }
    interfaces_[key] = std::move(info);
  }

  // A method of the interface or its bases, or null.
  const Method_Info* Find_Method(const std::string& interface_name, const std::string& method) {
    std::string name = interface_name;
    for (int guard = 0; !name.empty() && guard < 64; ++guard) {
      const Interface_Info* info = Find_Interface(name);
      if (info == nullptr) return nullptr;
      auto it = info->methods.find(Fold_Name(method));
      if (it != info->methods.end()) return &it->second;
      name = info->base;
    }
    return nullptr;
  }

  void Structure(const Stmt& s) {
    Not_A_Native_Type_Name(s.name, s.line);
    const std::string key = Fold_Name(s.name);
    if (structures_.count(key) || Find_Builtin_Structure(s.name) != nullptr)
      throw Compile_Error(s.line, "Structure '" + s.name + "' is already declared.");
    Structure_Info info;
    if (!s.base.empty()) {
      const Structure_Info* base = Find_Structure(s.base);
      if (base == nullptr) throw Compile_Error(s.line, "Unknown structure '" + s.base + "' after 'Extends'.");
      info = *base;
    }
    for (const Field& f : s.fields) {
      Check_Type(f.type, s.line, false);
      const int index = static_cast<int>(info.fields.size());
      if (!info.fields.emplace(Fold_Name(f.name), Field_Info{f, index}).second)
        throw Compile_Error(s.line, "This structure field has already been declared.");
    }
    structures_[key] = std::move(info);
  }

  const Structure_Info* Find_Structure(const std::string& name) {
    auto it = structures_.find(Fold_Name(name));
    if (it != structures_.end()) return &it->second;
    const Builtin_Structure* b = Find_Builtin_Structure(name);
    if (b == nullptr) return nullptr;
    Structure_Info info;
    int index = 0;
    for (const Field& f : b->fields) info.fields[Fold_Name(f.name)] = {f, index++};
    return &(structures_[Fold_Name(name)] = std::move(info));
  }

  Constant_Value Evaluate(const Expr& e) { return constants_.Evaluate(e); }
  Constant_Value Constant(const std::string& name, int line) { return constants_.Lookup(name, line); }

  void Data_Entry(const Stmt& d) {
    if (d.kind == Stmt_Kind::Include_Binary) {
      if (!files_.Readable(d.name))
        throw Compile_Error(d.line, "IncludeBinary: the file \"" + files_.Shown(d.name) + "\" can't be opened.");
      return;
    }
    if (d.kind != Stmt_Kind::Data) return;
    if (!Is_Basic_Type(d.keyword)) throw Compile_Error(d.line, "Unknown type 'Data." + d.keyword + "'.");
    const bool strings = Same_Name(d.keyword, "s");
    for (const auto& e : d.exprs) {
      const Constant_Value v = Evaluate(*e);
      if (v.is_string != strings)
        throw Compile_Error(d.line, std::string("'Data.") + d.keyword + "' needs " +
                                        (strings ? "strings." : "numbers, not strings."));
      Fits_Type(d.keyword, *e, d.line);
    }
  }

  // ---- expressions -----------------------------------------------------------
  // Returns the kind of value; a statement call may return nothing.
  Value_Kind Expression(const Expr& e, bool statement) {
    switch (e.kind) {
      case Expr_Kind::Integer: return Value_Kind::Number;
      case Expr_Kind::Float: return Value_Kind::Float;
      case Expr_Kind::String: return Value_Kind::String;
      case Expr_Kind::Constant:
      {
        const Constant_Value c = Bind_Constant(e);
        return c.is_string ? Value_Kind::String : c.is_float ? Value_Kind::Float : Value_Kind::Number;
      }
      case Expr_Kind::Label_Address:
        if (!Label_Known(e.name)) throw Compile_Error(e.line, "Label not found: " + e.name + ".");
        Bind(e.id, Binding(Name_Kind::Label, Index_Of(result_.labels, Fold_Name(e.name))));
        return Value_Kind::Number;
      case Expr_Kind::Procedure_Address:
        if (!declared_.count(Fold_Name(e.name)))
          throw Compile_Error(e.line, "'@" + e.name + "()': no procedure of that name is declared.");
        return Value_Kind::Number;
      case Expr_Kind::Variable_Address:
        Variable(*e.args[0]);
        return Value_Kind::Number;
      case Expr_Kind::Variable: return Kind_Of(e.name, Variable(e).type);
      case Expr_Kind::Call: return Call(e, statement);
      case Expr_Kind::Method_Call: return Method_Call(e);
      case Expr_Kind::Member: return Member(e);
      case Expr_Kind::Unary: {
        const Value_Kind k = Expression(*e.args[0], false);
        if (k == Value_Kind::String) throw Compile_Error(e.line, "This operator can't be used with strings.");
        if (e.unary == Unary_Op::Not) return Value_Kind::Number;
        if (k == Value_Kind::Float && e.unary == Unary_Op::Bit_Not)
          throw Compile_Error(e.line, "Binary not operand '~' can not be used with floats.");
        return k;
      }
      case Expr_Kind::Binary: return Binary(e);
    }
    return Value_Kind::Number;
  }

  Value_Kind Binary(const Expr& e) {
    if (Is_Comparison(e))
      throw Compile_Error(e.line, "Comparisons (=, <, >, =< and >=) are only supported with keyword like If, While, "
                                  "Until or within Bool().");
    const Value_Kind a = Expression(*e.args[0], false);
    const Value_Kind b = Expression(*e.args[1], false);
    if (a == Value_Kind::None || b == Value_Kind::None)
      throw Compile_Error(e.line, "A function that returns no value can't be used in an expression.");
    const bool sa = a == Value_Kind::String, sb = b == Value_Kind::String;
    switch (e.binary) {
      case Binary_Op::Add:
        if (sa || sb) return Value_Kind::String;
        return a == Value_Kind::Float || b == Value_Kind::Float ? Value_Kind::Float : Value_Kind::Number;
      case Binary_Op::Range:
        if (sa != sb) throw Compile_Error(e.line, "A string can't be compared with a number.");
        return Value_Kind::Number;
      case Binary_Op::And: case Binary_Op::Or: case Binary_Op::Xor:
        if (sa || sb) throw Compile_Error(e.line, "This operator can't be used with strings.");
        return Value_Kind::Number;
      case Binary_Op::Subtract: case Binary_Op::Multiply: case Binary_Op::Divide:
        if (sa || sb) throw Compile_Error(e.line, "This operator can't be used with strings.");
        if (e.binary == Binary_Op::Divide) Divisor(*e.args[1]);
        return a == Value_Kind::Float || b == Value_Kind::Float ? Value_Kind::Float : Value_Kind::Number;
      default:
        if (sa || sb) throw Compile_Error(e.line, "This operator can't be used with strings.");
        if (a == Value_Kind::Float || b == Value_Kind::Float)
          throw Compile_Error(e.line, "Can't use any of the following operands with floats: <<, >>, &, |, !, %.");
        if (e.binary == Binary_Op::Modulo) Divisor(*e.args[1]);
        return Value_Kind::Number;
    }
  }

  // A constant divisor must not be zero.
  void Divisor(const Expr& e) const {
    const bool zero_float = e.kind == Expr_Kind::Float && e.real == 0.0;
    const std::optional<Constant_Value> v = Try_Constant(e);
    if (zero_float || (v && !v->is_string && v->As_Float() == 0.0)) throw Compile_Error(e.line, "Division by 0 forbidden.");
  }

  // The variable visible here, without declaring it.
  const Variable_Entry* Find_Variable(const std::string& name) {
    const std::string key = Fold_Name(name);
    for (Scope* scope : {locals_ != nullptr ? locals_ : &main_, &globals_}) {
      auto it = scope->find(key);
      if (it != scope->end()) return &it->second;
    }
    return nullptr;
  }

  // Resolves a variable, declaring it on first use unless EnableExplicit is
  // on. Its type is the one it was declared with, else the one written here.
  Variable_Entry Variable(const Expr& e) {
    Check_Type(e.type, e.line, false);
    Variable_Entry found;
    if (const Variable_Entry* v = Find_Variable(e.name)) {
      if (!e.type.empty() && !v->type.empty() && !Same_Name(v->type, e.type))
        throw Compile_Error(e.line, "Variable '" + e.name + "' is already declared with another type.");
      found = *v;
      if (found.type.empty()) found.type = e.type;
    } else {
      if (explicit_) throw Compile_Error(e.line, "Variable not declared: " + e.name + " (EnableExplicit).");
      Scope& scope = locals_ != nullptr ? *locals_ : main_;
      found = scope[Fold_Name(e.name)] = Create_In(scope, e.name, e.type, false);
    }
    Bind(e.id, Variable_Binding(found));
    return found;
  }

  Value_Kind Call(const Expr& e, bool statement) {
    if (Same_Name(e.name, "Bool")) {  // the compiler's own: a condition as 1 or 0
      if (e.args.size() != 1) throw Compile_Error(e.line, "Bool(): Incorrect number of parameters.");
      Condition(*e.args[0]);
      Bind(e.id, Binding(Name_Kind::Bool, 0));
      return Value_Kind::Number;
    }
    Callable c = Resolve(e);
    Arguments(e, c, 0);
    if (c.returns == Value_Kind::None && !statement)
      throw Compile_Error(e.line, "'" + e.name + "()' returns no value and can't be used in an expression.");
    return c.returns;
  }

  // What the call calls, bound to it.
  Callable Resolve(const Expr& e) {
    const std::string key = Fold_Name(e.name);
    Callable c;
    c.name = e.name;
    if (const Prototype* const* found = Find(declared_, key)) {
      Bind(e.id, Binding(Name_Kind::Procedure, procedure_index_.at(key)));
      return From_Prototype(**found, false);
    }
    if (const int* found = Find(imports_, key)) {
      const Imported_Function& f = result_.imports[static_cast<std::size_t>(*found)];
      Bind(e.id, Binding(Name_Kind::Import, *found));
      return From_Prototype(*f.prototype, true);
    }
    if (const Variable_Entry* v = Find_Variable(e.name)) {
      if (const Prototype* const* found = Find(prototypes_, Fold_Name(v->type))) {
        Name_Binding b = Variable_Binding(*v);
        b.kind = Name_Kind::Prototype_Call;
        b.prototype = *found;
        Bind(e.id, b);
        Callable c2 = From_Prototype(**found, true);
        c2.name = e.name;
        return c2;
      }
    }
    if (const Builtin_Function* b = Find_Builtin_Function(e.name)) {
      for (const char* p = b->params; *p != '\0'; ++p)
        c.params.push_back(*p == 's' ? Value_Kind::String : *p == 'i' ? Value_Kind::Number : Value_Kind::None);
      c.required = b->required;
      c.returns = b->returns;
      Bind(e.id, Binding(Name_Kind::Builtin, Builtin_Index(*b)));
      return c;
    }
    if (e.name.size() > 1 && e.name.back() == '_') {
      int index = 0;
      if (const Windows_Function* f = outside_.Windows(e.name.substr(0, e.name.size() - 1), index)) {
        c.params.assign(f->params.size(), Value_Kind::None);
        c.required = static_cast<int>(f->params.size());
        c.returns = f->Returns_Float() ? Value_Kind::Float : Value_Kind::Number;
        Bind(e.id, Binding(Name_Kind::Windows_Function, index));
        return c;
      }
      throw Compile_Error(e.line, "'" + e.name + "()' is not a known Windows function.");
    }
    throw Compile_Error(e.line, "'" + e.name + "()' is not a function, a procedure or an imported function.");
  }

  template <typename Map>
  static const typename Map::mapped_type* Find(const Map& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
  }

  Callable From_Prototype(const Prototype& p, bool imported) {
    Callable c;
    c.name = p.name;
    for (const Param& param : p.params) {
      c.params.push_back(Kind_Of(param.name, param.type) == Value_Kind::String ? Value_Kind::String : Value_Kind::Number);
      if (!param.default_value) c.required = static_cast<int>(c.params.size());
    }
    c.returns = Kind_Of(imported ? std::string() : p.name, p.return_type);
    return c;
  }

  // Checks args[first..] against the callable's parameters.
  void Arguments(const Expr& e, const Callable& c, std::size_t first) {
    const int given = static_cast<int>(e.args.size() - first);
    const int most = static_cast<int>(c.params.size());
    if (given < c.required || given > most) {
      std::string wanted = std::to_string(c.required);
      if (most != c.required) wanted += " to " + std::to_string(most);
      throw Compile_Error(e.line, "Incorrect number of parameters for '" + c.name + "()': " +
                                      std::to_string(given) + " given, " + wanted + " expected.");
    }
    for (std::size_t i = first; i < e.args.size(); ++i) {
      const Value_Kind k = Expression(*e.args[i], false);
      if (k == Value_Kind::None)
        throw Compile_Error(e.line, "A function that returns no value can't be a parameter.");
      const Value_Kind want = c.params[i - first];
      if (want == Value_Kind::None) continue;
      if ((k == Value_Kind::String) != (want == Value_Kind::String))
        throw Compile_Error(e.line, "Bad parameter type for '" + c.name + "()': parameter " +
                                        std::to_string(i - first + 1) + " must be " + Kind_Word(want) + ".");
    }
  }

  // The type of the object of '\': a variable, or a field.
  std::string Object_Type(const Expr& object) {
    if (object.kind == Expr_Kind::Variable) return Variable(object).type;
    if (object.kind == Expr_Kind::Member) {
      Member(object);
      return member_type_;
    }
    throw Compile_Error(object.line, "Only a variable or a field can be followed by '\\'.");
  }

  Value_Kind Method_Call(const Expr& e) {
    const std::string type = Object_Type(*e.args[0]);
    if (type.empty() || Find_Interface(type) == nullptr)
      throw Compile_Error(e.line, "'" + e.args[0]->name + "' is not an interface object, so '\\" + e.name +
                                      "()' can't be called on it.");
    const Method_Info* method = Find_Method(type, e.name);
    if (method == nullptr)
      throw Compile_Error(e.line, "'" + e.name + "()' is not a method of interface '" + type + "'.");
    Callable c;
    c.name = e.name;
    c.params = method->kinds;
    c.required = static_cast<int>(method->kinds.size());
    Name_Binding b = Binding(Name_Kind::Method, method->slot);
    b.prototype = method->prototype;
    b.count = c.required;
    Bind(e.id, b);
    Arguments(e, c, 1);
    return Value_Kind::Number;
  }

  Value_Kind Member(const Expr& e) {
    const std::string type = Object_Type(*e.args[0]);
    const Structure_Info* s = type.empty() ? nullptr : Find_Structure(type);
    if (s == nullptr)
      throw Compile_Error(e.line, "'" + e.args[0]->name + "' is not a structured variable, so it has no field '" +
                                      e.name + "'.");
    auto it = s->fields.find(Fold_Name(e.name));
    if (it == s->fields.end())
      throw Compile_Error(e.line, "'" + e.name + "' is not a field of structure '" + type + "'.");
    const Field& field = it->second.field;
    Bind(e.id, Binding(Name_Kind::Field, it->second.index));
    if (e.args.size() > 1) {
      if (field.count < 2) throw Compile_Error(e.line, "The field '" + e.name + "' is not an array: it has no '[ ]'.");
      Number_Expected(*e.args[1], "'[ ]'");
    }
    member_type_ = field.type;
    return Kind_Of(field.name, field.type);
  }

  Check_Surroundings& outside_;
  const File_Probe& files_;
  std::set<std::string> labels_;
  std::map<std::string, std::set<std::string>> procedure_labels_;  // by folded procedure name
  std::set<std::string> local_names_;  // the parameters, Protected and Static of the procedure
  Constant_Table constants_;
  std::map<std::string, const Prototype*> declared_;
  std::set<std::string> defined_;
  std::map<std::string, int> imports_;  // into result_.imports
  std::map<std::string, const Prototype*> prototypes_;
  std::map<std::string, Interface_Info> interfaces_;
  std::map<std::string, Structure_Info> structures_;
  Scope globals_, main_;
  Scope* locals_ = nullptr;
  std::vector<Variable_Slot>* frame_ = nullptr;  // the procedure's frame, while in one
  std::map<std::string, int> procedure_index_;  // by folded name: into result_.procedures
  std::map<std::string, int> shared_ahead_;     // main-code slots that Shared made before the main code
  Resolution result_;
  const Prototype* proc_ = nullptr;
  std::string member_type_;
  int loops_ = 0;
  bool explicit_ = false;
};

// At run time: the files are in the data, the Windows functions the ones
// the compiler listed.
class Run_Surroundings : public Check_Surroundings, public File_Probe {
 public:
  Run_Surroundings(const std::vector<Windows_Function>& functions, const std::vector<std::string>& labels)
      : functions_(functions) {
    for (const std::string& l : labels) labels_.insert(Fold_Name(l));
  }
  const File_Probe& Files() const override { return *this; }
  bool Readable(const std::string&) const override { return true; }
  const Windows_Function* Windows(const std::string& name, int& index) override {
    for (std::size_t i = 0; i < functions_.size(); ++i)
      if (Same_Name(functions_[i].name, name)) {
        index = static_cast<int>(i);
        return &functions_[i];
      }
    return nullptr;
  }
  bool Data_Label(const std::string& folded) const override { return labels_.count(folded) > 0; }
  bool Values_Checked() const override { return false; }

 private:
  const std::vector<Windows_Function>& functions_;
  std::set<std::string> labels_;
};

}  // namespace

Resolution Check_Program(const Program& program, Check_Surroundings& outside) {
  return Checker(program, outside).Run(program);
}

Resolution Resolve_Program(const Program& program, const std::vector<Windows_Function>& functions,
                           const std::vector<std::string>& data_labels) {
  Run_Surroundings outside(functions, data_labels);
  return Check_Program(program, static_cast<Check_Surroundings&>(outside));
}

}  // namespace pbc
