#include "parser.hpp"

#include "compiler_directives.hpp"
#include "diagnostic.hpp"
#include "lexer.hpp"
#include "utf_text.hpp"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace pbc {

std::string Fold_Name(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

bool Same_Name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

namespace {

// Words that open, continue or close a statement; none can name a variable.
const char* const kKeywords[] = {
    "If", "ElseIf", "Else", "EndIf", "Select", "Case", "Default", "EndSelect",
    "Repeat", "Until", "ForEver", "While", "Wend", "For", "To", "Step", "Next",
    "Break", "Continue", "Procedure", "ProcedureC", "ProcedureReturn", "EndProcedure",
    "Declare", "DeclareC", "Import", "ImportC", "EndImport", "Interface", "Extends",
    "EndInterface", "Structure", "EndStructure", "Enumeration", "EndEnumeration",
    "Global", "Protected", "Shared", "Static", "Define", "DataSection",
    "EndDataSection", "Data", "IncludeBinary", "End", "And", "Or", "XOr", "Not",
    "EnableExplicit", "DisableExplicit", "As", "Prototype", "PrototypeC",
    "Debug", "DebugLevel", "CallDebugger", "EnableDebugger", "DisableDebugger",
    "CompilerIf", "CompilerElseIf", "CompilerElse", "CompilerEndIf", "CompilerSelect", "CompilerCase",
    "CompilerDefault", "CompilerEndSelect", "CompilerError", "CompilerWarning",
};

bool Is_Keyword(const std::string& name) {
  for (const char* k : kKeywords)
    if (Same_Name(name, k)) return true;
  return false;
}

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

  // program := block EOF
  Program Run() {
    Program program;
    program.statements = Parse_Block({}, nullptr, 0);
    return program;
  }

 private:
  // ---- token helpers -------------------------------------------------------
  const Token& Peek(std::size_t ahead = 0) const {
    const std::size_t i = pos_ + ahead;
    return i < t_.size() ? t_[i] : t_.back();
  }
  bool At(Token_Kind k) const { return Peek().kind == k; }
  bool At_Word(const char* word) const {
    return At(Token_Kind::Identifier) && Same_Name(Peek().text, word);
  }
  const Token& Advance() {
    const Token& t = t_[pos_];
    if (pos_ + 1 < t_.size()) ++pos_;
    return t;
  }
  int Line() const { return Peek().line; }
  [[noreturn]] void Fail(const std::string& message) const { throw Compile_Error(Line(), message); }
  std::string Describe(const Token& t) const {
    if (t.kind == Token_Kind::Identifier) return "'" + t.text + "'";
    if (t.kind == Token_Kind::Constant) return "'#" + t.text + "'";
    return Token_Name(t.kind);
  }
  void Expect(Token_Kind k, const char* what) {
    if (!At(k)) Fail(std::string("Syntax error: ") + what + " expected instead of " + Describe(Peek()) + ".");
    Advance();
  }
  void Expect_Word(const char* word) {
    if (!At_Word(word)) Fail(std::string("Syntax error: '") + word + "' expected instead of " + Describe(Peek()) + ".");
    Advance();
  }
  std::string Expect_Name(const char* what) {
    if (!At(Token_Kind::Identifier) || Is_Keyword(Peek().text))
      Fail(std::string("Syntax error: ") + what + " expected instead of " + Describe(Peek()) + ".");
    return Advance().text;
  }
  // statement-end := End_Of_Line | ':' | EOF
  void Expect_Statement_End() {
    if (At(Token_Kind::End_Of_File)) return;
    if (!At(Token_Kind::End_Of_Line)) Fail("Syntax error: end of statement expected instead of " + Describe(Peek()) + ".");
    Advance();
  }
  void Skip_Blank_Lines() {
    while (At(Token_Kind::End_Of_Line)) Advance();
  }

  // ---- blocks --------------------------------------------------------------
  // block := { statement } ; ends before one of the closing words
  Block Parse_Block(std::initializer_list<const char*> closers, const char* opener, int opener_line) {
    if (opener != nullptr && ++nesting_ > 100) Fail("Blocks nested too deeply.");
    // A procedure may not be declared inside these.
    const bool control = opener != nullptr && (Same_Name(opener, "If") || Same_Name(opener, "Select") ||
                                               Same_Name(opener, "Repeat") || Same_Name(opener, "While") ||
                                               Same_Name(opener, "For"));
    if (control) ++control_depth_;
    Block block;
    while (true) {
      Skip_Blank_Lines();
      if (At(Token_Kind::End_Of_File)) {
        if (opener == nullptr) return block;
        throw Compile_Error(opener_line, std::string("'") + opener + "' without '" + *closers.begin() + "'.");
      }
      if (At(Token_Kind::Identifier)) {
        for (const char* c : closers)
          if (Same_Name(Peek().text, c)) {
            --nesting_;
            if (control) --control_depth_;
            return block;
          }
        Reject_Stray_Closer();
      }
      block.push_back(Parse_Statement());
    }
  }

  void Reject_Stray_Closer() const {
    static const char* const kPairs[][2] = {
        {"EndIf", "If"}, {"ElseIf", "If"}, {"Else", "If"}, {"EndSelect", "Select"},
        {"Case", "Select"}, {"Default", "Select"}, {"Until", "Repeat"},
        {"ForEver", "Repeat"}, {"Wend", "While"}, {"Next", "For"},
        {"EndProcedure", "Procedure"}, {"EndImport", "Import"},
        {"EndInterface", "Interface"}, {"EndStructure", "Structure"},
        {"EndEnumeration", "Enumeration"}, {"EndDataSection", "DataSection"},
        {"CompilerEndIf", "CompilerIf"}, {"CompilerElseIf", "CompilerIf"}, {"CompilerElse", "CompilerIf"},
        {"CompilerEndSelect", "CompilerSelect"}, {"CompilerCase", "CompilerSelect"},
        {"CompilerDefault", "CompilerSelect"},
    };
    for (const auto& pair : kPairs)
      if (Same_Name(Peek().text, pair[0]))
        Fail(std::string("'") + pair[0] + "' without '" + pair[1] + "'.");
  }

  // ---- statements ----------------------------------------------------------
  // statement := keyword-statement | label | constant-def | assignment | call
  Stmt Parse_Statement() {
    const Token& t = Peek();
    if (t.kind == Token_Kind::Identifier) {
      const std::string& w = t.text;
      if (Same_Name(w, "If")) return Parse_If(kIf);
      if (Same_Name(w, "CompilerIf")) return Parse_If(kCompilerIf);
      if (Same_Name(w, "CompilerError") || Same_Name(w, "CompilerWarning")) {
        Stmt s = Start(Stmt_Kind::Compiler_Error);
        s.keyword = Advance().text;
        s.exprs.push_back(Parse_Expression());
        Expect_Statement_End();
        return s;
      }
      if (Same_Name(w, "Select")) return Parse_Select(kSelect);
      if (Same_Name(w, "CompilerSelect")) return Parse_Select(kCompilerSelect);
      if (Same_Name(w, "Repeat")) return Parse_Repeat();
      if (Same_Name(w, "While")) return Parse_While();
      if (Same_Name(w, "For")) return Parse_For();
      if (Same_Name(w, "Break") || Same_Name(w, "Continue")) return Parse_Break();
      if (Same_Name(w, "ProcedureReturn")) return Parse_Procedure_Return();
      if (Same_Name(w, "End")) return Parse_End();
      if (Same_Name(w, "Global") || Same_Name(w, "Protected") || Same_Name(w, "Shared") ||
          Same_Name(w, "Static") || Same_Name(w, "Define"))
        return Parse_Variables();
      // ProcedureC and DeclareC: the C calling convention, which only native callers see.
      if (Same_Name(w, "Procedure") || Same_Name(w, "ProcedureC")) return Parse_Procedure();
      if (Same_Name(w, "Declare") || Same_Name(w, "DeclareC")) return Parse_Declare();
      if (Same_Name(w, "Prototype") || Same_Name(w, "PrototypeC")) return Parse_Prototype_Type();
      if (Same_Name(w, "Import") || Same_Name(w, "ImportC")) return Parse_Import();
      if (Same_Name(w, "Interface")) return Parse_Interface();
      if (Same_Name(w, "Structure")) return Parse_Structure();
      if (Same_Name(w, "Enumeration")) return Parse_Enumeration();
      if (Same_Name(w, "DataSection")) return Parse_Data_Section();
      if (Same_Name(w, "Data")) Fail("'Data' is only allowed in a 'DataSection'.");
      if (Same_Name(w, "IncludeBinary")) Fail("'IncludeBinary' is only allowed in a 'DataSection'.");
      if (Same_Name(w, "EnableExplicit") || Same_Name(w, "DisableExplicit")) {
        Stmt s = Start(Stmt_Kind::Enable_Explicit);
        s.keyword = Advance().text;
        Expect_Statement_End();
        return s;
      }
      if (Same_Name(w, "Debug") || Same_Name(w, "DebugLevel") || Same_Name(w, "CallDebugger") ||
          Same_Name(w, "EnableDebugger") || Same_Name(w, "DisableDebugger"))
        return Parse_Debugger();
      if (Is_Keyword(w)) Fail("Syntax error: '" + w + "' cannot start a statement.");
      if (Peek(1).kind == Token_Kind::End_Of_Line && Peek(1).colon && Peek(1).glued) return Parse_Label();
    }
    if (t.kind == Token_Kind::Constant) return Parse_Constant_Def();
    return Parse_Assignment_Or_Call();
  }

  Stmt Start(Stmt_Kind kind) const {
    Stmt s;
    s.kind = kind;
    s.line = Line();
    return s;
  }

  // label := name ':'
  Stmt Parse_Label() {
    Stmt s = Start(Stmt_Kind::Label);
    s.name = Advance().text;
    if (s.name.back() == '$') Fail("A label name cannot end with '$'.");
    Advance();  // ':'
    return s;
  }

  // constant-def := '#' name '=' expression
  Stmt Parse_Constant_Def() {
    Stmt s = Start(Stmt_Kind::Constant_Def);
    s.name = Advance().text;
    Expect(Token_Kind::Equal, "'='");
    s.exprs.push_back(Parse_Expression());
    Expect_Statement_End();
    return s;
  }

  static Expr_Ptr Clone(const Expr& e) {
    auto c = std::make_unique<Expr>();
    c->kind = e.kind;
    c->line = e.line;
    c->name = e.name;
    c->type = e.type;
    c->integer = e.integer;
    c->real = e.real;
    c->text = e.text;
    c->binary = e.binary;
    c->unary = e.unary;
    for (const auto& a : e.args) c->args.push_back(Clone(*a));
    return c;
  }

  // The operators that also work in place: 'a + 1' adds 1 to a.
  bool At_Compound_Operator(Binary_Op& op) const {
    switch (Peek().kind) {
      case Token_Kind::Plus: op = Binary_Op::Add; return true;
      case Token_Kind::Minus: op = Binary_Op::Subtract; return true;
      case Token_Kind::Star: op = Binary_Op::Multiply; return true;
      case Token_Kind::Slash: op = Binary_Op::Divide; return true;
      case Token_Kind::Ampersand: op = Binary_Op::Bit_And; return true;
      case Token_Kind::Pipe: op = Binary_Op::Bit_Or; return true;
      case Token_Kind::Exclamation: op = Binary_Op::Bit_Xor; return true;
      default: return false;
    }
  }

  // assignment := lvalue '=' expression | lvalue operator expression
  // call := call-expression
  Stmt Parse_Assignment_Or_Call() {
    const int line = Line();
    Expr_Ptr first = Parse_Postfix();
    Binary_Op op;
    if ((first->kind == Expr_Kind::Variable || first->kind == Expr_Kind::Member) && At_Compound_Operator(op)) {
      const int op_line = Line();
      Advance();
      Stmt s;
      s.kind = Stmt_Kind::Assign;
      s.line = line;
      Expr_Ptr value = Clone(*first);
      s.target = std::move(first);
      s.exprs.push_back(Binary(op, std::move(value), Parse_Expression(), op_line));
      Expect_Statement_End();
      return s;
    }
    if (At(Token_Kind::Equal)) {
      if (first->kind != Expr_Kind::Variable && first->kind != Expr_Kind::Member)
        throw Compile_Error(line, "Syntax error: only a variable or a field can be assigned.");
      Advance();
      Stmt s;
      s.kind = Stmt_Kind::Assign;
      s.line = line;
      s.target = std::move(first);
      s.exprs.push_back(Parse_Expression());
      Expect_Statement_End();
      return s;
    }
    if (first->kind != Expr_Kind::Call && first->kind != Expr_Kind::Method_Call)
      throw Compile_Error(line, "Syntax error: a statement must be an assignment or a call.");
    Stmt s;
    s.kind = Stmt_Kind::Expression;
    s.line = line;
    s.exprs.push_back(std::move(first));
    Expect_Statement_End();
    return s;
  }

  // The words of If and of CompilerIf, which have one grammar.
  struct If_Words {
    Stmt_Kind kind;
    const char* opener;
    const char* else_if;
    const char* otherwise;
    const char* closer;
  };
  static constexpr If_Words kIf = {Stmt_Kind::If, "If", "ElseIf", "Else", "EndIf"};
  static constexpr If_Words kCompilerIf = {Stmt_Kind::Compiler_If, "CompilerIf", "CompilerElseIf", "CompilerElse",
                                           "CompilerEndIf"};

  // if := 'If' expr block { 'ElseIf' expr block } [ 'Else' block ] 'EndIf'
  // compiler-if := the same with 'CompilerIf' 'CompilerElseIf' 'CompilerElse' 'CompilerEndIf'
  Stmt Parse_If(const If_Words& w) {
    Stmt s = Start(w.kind);
    Advance();
    s.exprs.push_back(Parse_Expression());
    Expect_Statement_End();
    s.blocks.push_back(Parse_Block({w.closer, w.else_if, w.otherwise}, w.opener, s.line));
    bool seen_else = false;
    while (!At_Word(w.closer)) {
      if (seen_else)
        Fail(At_Word(w.otherwise) ? std::string("'") + w.otherwise + "' appears twice in one '" + w.opener + "'."
                                  : std::string("'") + w.else_if + "' after '" + w.otherwise + "'.");
      if (At_Word(w.else_if)) {
        Advance();
        s.exprs.push_back(Parse_Expression());
      } else {
        Advance();
        seen_else = true;
      }
      Expect_Statement_End();
      s.blocks.push_back(Parse_Block({w.closer, w.else_if, w.otherwise}, w.opener, s.line));
    }
    Advance();
    Expect_Statement_End();
    return s;
  }

  // The words of Select and of CompilerSelect; a compiler case has one value.
  struct Select_Words {
    Stmt_Kind kind;
    const char* opener;
    const char* case_word;
    const char* otherwise;
    const char* closer;
    bool value_list;
  };
  static constexpr Select_Words kSelect = {Stmt_Kind::Select, "Select", "Case", "Default", "EndSelect", true};
  static constexpr Select_Words kCompilerSelect = {Stmt_Kind::Compiler_Select, "CompilerSelect", "CompilerCase",
                                                   "CompilerDefault", "CompilerEndSelect", false};

  // select := 'Select' expr { 'Case' case-list block } [ 'Default' block ] 'EndSelect'
  // case-list := case-value { ',' case-value } ; case-value := expr [ 'To' expr ]
  // compiler-select := 'CompilerSelect' expr { 'CompilerCase' expr block }
  //                    [ 'CompilerDefault' block ] 'CompilerEndSelect'
  Stmt Parse_Select(const Select_Words& w) {
    Stmt s = Start(w.kind);
    Advance();
    s.exprs.push_back(Parse_Expression());
    Expect_Statement_End();
    Skip_Blank_Lines();
    bool seen_default = false;
    while (!At_Word(w.closer)) {
      if (At(Token_Kind::End_Of_File))
        throw Compile_Error(s.line, std::string("'") + w.opener + "' without '" + w.closer + "'.");
      std::vector<Expr_Ptr> values;
      if (At_Word(w.case_word)) {
        if (seen_default) Fail(std::string("'") + w.case_word + "' after '" + w.otherwise + "'.");
        Advance();
        do values.push_back(Parse_Case_Value());
        while (w.value_list && At(Token_Kind::Comma) && (Advance(), true));
      } else if (At_Word(w.otherwise)) {
        if (seen_default) Fail(std::string("'") + w.otherwise + "' appears twice in one '" + w.opener + "'.");
        seen_default = true;
        Advance();
      } else {
        Fail(std::string("Syntax error: '") + w.case_word + "' or '" + w.otherwise + "' expected after '" + w.opener +
             "'.");
      }
      Expect_Statement_End();
      s.cases.push_back(std::move(values));
      s.blocks.push_back(Parse_Block({w.closer, w.case_word, w.otherwise}, w.opener, s.line));
    }
    Advance();
    Expect_Statement_End();
    return s;
  }

  // case-value := expr [ 'To' expr ]
  Expr_Ptr Parse_Case_Value() {
    Expr_Ptr v = Parse_Expression();
    if (At_Word("To")) {
      const int line = Line();
      Advance();
      v = Binary(Binary_Op::Range, std::move(v), Parse_Expression(), line);
    }
    return v;
  }

  // repeat := 'Repeat' block ( 'Until' expr | 'ForEver' )
  Stmt Parse_Repeat() {
    Stmt s = Start(Stmt_Kind::Repeat);
    Advance();
    Expect_Statement_End();
    s.blocks.push_back(Parse_Block({"Until", "ForEver"}, "Repeat", s.line));
    if (At_Word("Until")) {
      Advance();
      s.exprs.push_back(Parse_Expression());
    } else {
      Advance();
    }
    Expect_Statement_End();
    return s;
  }

  // while := 'While' expr block 'Wend'
  Stmt Parse_While() {
    Stmt s = Start(Stmt_Kind::While);
    Advance();
    s.exprs.push_back(Parse_Expression());
    Expect_Statement_End();
    s.blocks.push_back(Parse_Block({"Wend"}, "While", s.line));
    Advance();
    Expect_Statement_End();
    return s;
  }

  // for := 'For' variable '=' expr 'To' expr [ 'Step' expr ] block 'Next' [ variable ]
  Stmt Parse_For() {
    Stmt s = Start(Stmt_Kind::For);
    Advance();
    s.target = Parse_Variable_Ref();
    Expect(Token_Kind::Equal, "'='");
    s.exprs.push_back(Parse_Expression());
    Expect_Word("To");
    s.exprs.push_back(Parse_Expression());
    if (At_Word("Step")) {
      Advance();
      s.exprs.push_back(Parse_Expression());
    }
    Expect_Statement_End();
    s.blocks.push_back(Parse_Block({"Next"}, "For", s.line));
    Advance();
    if (At(Token_Kind::Identifier)) {
      const std::string name = Advance().text;
      if (!Same_Name(name, s.target->name))
        Fail("'Next " + name + "' does not match 'For " + s.target->name + "'.");
    }
    Expect_Statement_End();
    return s;
  }

  // break := ( 'Break' | 'Continue' ) [ integer ]
  Stmt Parse_Break() {
    Stmt s = Start(Same_Name(Peek().text, "Break") ? Stmt_Kind::Break : Stmt_Kind::Continue);
    Advance();
    if (s.kind == Stmt_Kind::Break && At(Token_Kind::Integer)) s.exprs.push_back(Parse_Primary());
    Expect_Statement_End();
    return s;
  }

  // procedure-return := 'ProcedureReturn' [ expr ]
  Stmt Parse_Procedure_Return() {
    Stmt s = Start(Stmt_Kind::Procedure_Return);
    Advance();
    if (!At(Token_Kind::End_Of_Line) && !At(Token_Kind::End_Of_File)) s.exprs.push_back(Parse_Expression());
    Expect_Statement_End();
    return s;
  }

  // end := 'End' [ expr ]
  Stmt Parse_End() {
    Stmt s = Start(Stmt_Kind::End);
    Advance();
    if (!At(Token_Kind::End_Of_Line) && !At(Token_Kind::End_Of_File)) s.exprs.push_back(Parse_Expression());
    Expect_Statement_End();
    return s;
  }

  // variables := ( 'Global' | 'Protected' | 'Shared' | 'Static' | 'Define' ) [ type ]
  //              var-decl { ',' var-decl } ; var-decl := [ '*' ] name [ type ] [ '=' expr ]
  Stmt Parse_Variables() {
    Stmt s = Start(Stmt_Kind::Variables);
    s.keyword = Advance().text;
    std::string default_type;
    if (At(Token_Kind::Dot) && Peek().glued) default_type = Parse_Type();
    do {
      Var_Decl v;
      v.line = Line();
      v.name = Parse_Declared_Name();
      if (At(Token_Kind::Dot) && Peek().glued) v.type = Parse_Type();
      else if (v.name.back() != '$') v.type = default_type;
      if (At(Token_Kind::Equal)) {
        if (Same_Name(s.keyword, "Shared")) Fail("A 'Shared' variable cannot be given a value here.");
        Advance();
        v.init = Parse_Expression();
      }
      s.vars.push_back(std::move(v));
    } while (At(Token_Kind::Comma) && (Advance(), true));
    Expect_Statement_End();
    return s;
  }

  // declared-name := [ '*' ] name
  std::string Parse_Declared_Name() {
    std::string prefix;
    if (At(Token_Kind::Star)) {
      Advance();
      if (!Peek().glued) Fail("Syntax error: a pointer name must follow '*' directly.");
      prefix = "*";
    }
    return prefix + Expect_Name("a variable name");
  }

  // type := '.' name [ '-' name ]      (the second part for pseudo-types: .p-unicode)
  std::string Parse_Type() {
    Advance();  // '.'
    if (!At(Token_Kind::Identifier) || !Peek().glued) Fail("Syntax error: a type name is expected after '.'.");
    std::string type = Advance().text;
    if (Same_Name(type, "p") && At(Token_Kind::Minus) && Peek().glued) {
      Advance();
      if (!At(Token_Kind::Identifier) || !Peek().glued) Fail("Syntax error: a pseudo-type is expected after '.p-'.");
      type += "-" + Advance().text;
    }
    return type;
  }

  // prototype := name [ type ] '(' [ param { ',' param } ] ')'
  // param := [ '*' ] name [ type ] [ '=' expr ]
  Prototype Parse_Prototype(bool type_before_name) {
    Prototype p;
    p.line = Line();
    if (type_before_name && At(Token_Kind::Dot) && Peek().glued) p.return_type = Parse_Type();
    p.name = Expect_Name("a name");
    if (!type_before_name && At(Token_Kind::Dot) && Peek().glued) p.return_type = Parse_Type();
    Expect(Token_Kind::Left_Paren, "'('");
    if (!At(Token_Kind::Right_Paren)) {
      do {
        Param param;
        param.name = Parse_Declared_Name();
        if (At(Token_Kind::Dot) && Peek().glued) param.type = Parse_Type();
        if (At(Token_Kind::Equal)) {
          Advance();
          param.default_value = Parse_Expression();
        }
        p.params.push_back(std::move(param));
      } while (At(Token_Kind::Comma) && (Advance(), true));
    }
    Expect(Token_Kind::Right_Paren, "')'");
    return p;
  }

  // debugger := 'Debug' expr [ ',' expr ] | 'DebugLevel' expr | 'CallDebugger'
  //           | 'EnableDebugger' | 'DisableDebugger'
  // Read, but neither checked nor run: a program compiled without the
  // debugger leaves these out.
  Stmt Parse_Debugger() {
    Stmt s = Start(Stmt_Kind::Debugger);
    s.keyword = Advance().text;
    if (Same_Name(s.keyword, "Debug") || Same_Name(s.keyword, "DebugLevel")) {
      s.exprs.push_back(Parse_Expression());
      if (Same_Name(s.keyword, "Debug") && At(Token_Kind::Comma)) {
        Advance();
        s.exprs.push_back(Parse_Expression());
      }
    }
    Expect_Statement_End();
    return s;
  }

  // procedure := 'Procedure' [ type ] prototype block 'EndProcedure'
  Stmt Parse_Procedure() {
    Stmt s = Start(Stmt_Kind::Procedure);
    if (in_procedure_) Fail("A 'Procedure' cannot be declared inside another procedure.");
    if (control_depth_ > 0) Fail("A procedure can't be declared inside an If, Repeat, While or For.");
    Advance();
    s.proto = Parse_Prototype(true);
    Expect_Statement_End();
    in_procedure_ = true;
    s.blocks.push_back(Parse_Block({"EndProcedure"}, "Procedure", s.line));
    in_procedure_ = false;
    Advance();
    Expect_Statement_End();
    return s;
  }

  // declare := 'Declare' [ type ] prototype
  Stmt Parse_Declare() {
    Stmt s = Start(Stmt_Kind::Declare);
    Advance();
    s.proto = Parse_Prototype(true);
    Expect_Statement_End();
    return s;
  }

  // prototype-type := ( 'Prototype' | 'PrototypeC' ) [ type ] prototype
  Stmt Parse_Prototype_Type() {
    Stmt s = Start(Stmt_Kind::Prototype);
    Advance();
    s.proto = Parse_Prototype(true);
    Expect_Statement_End();
    return s;
  }

  // import := ( 'Import' | 'ImportC' ) string { prototype [ 'As' string ] } 'EndImport'
  Stmt Parse_Import() {
    Stmt s = Start(Stmt_Kind::Import);
    if (in_procedure_) Fail("'Import' can't be declared inside a procedure.");
    Advance();
    if (!At(Token_Kind::String)) Fail("Syntax error: the library name must be a string after 'Import'.");
    s.name = Advance().text;
    Expect_Statement_End();
    while (true) {
      Skip_Blank_Lines();
      if (At(Token_Kind::End_Of_File)) throw Compile_Error(s.line, "'Import' without 'EndImport'.");
      if (At_Word("EndImport")) break;
      Prototype p = Parse_Prototype(false);
      if (At_Word("As")) {
        Advance();
        if (!At(Token_Kind::String)) Fail("Syntax error: a string is expected after 'As'.");
        p.alias = Advance().text;
      }
      Expect_Statement_End();
      s.protos.push_back(std::move(p));
    }
    Advance();
    Expect_Statement_End();
    return s;
  }

  // interface := 'Interface' name [ 'Extends' name ] { prototype } 'EndInterface'
  Stmt Parse_Interface() {
    Stmt s = Start(Stmt_Kind::Interface);
    Advance();
    s.name = Expect_Name("an interface name");
    if (At_Word("Extends")) {
      Advance();
      s.base = Expect_Name("an interface name");
    }
    Expect_Statement_End();
    while (true) {
      Skip_Blank_Lines();
      if (At(Token_Kind::End_Of_File)) throw Compile_Error(s.line, "'Interface' without 'EndInterface'.");
      if (At_Word("EndInterface")) break;
      s.protos.push_back(Parse_Prototype(false));
      Expect_Statement_End();
    }
    Advance();
    Expect_Statement_End();
    return s;
  }

  // structure := 'Structure' name [ 'Extends' name ] { field } 'EndStructure'
  // field := [ '*' ] name [ type ] [ '[' integer ']' ]
  Stmt Parse_Structure() {
    Stmt s = Start(Stmt_Kind::Structure);
    Advance();
    s.name = Expect_Name("a structure name");
    if (At_Word("Extends")) {
      Advance();
      s.base = Expect_Name("a structure name");
    }
    Expect_Statement_End();
    while (true) {
      Skip_Blank_Lines();
      if (At(Token_Kind::End_Of_File)) throw Compile_Error(s.line, "'Structure' without 'EndStructure'.");
      if (At_Word("EndStructure")) break;
      Field f;
      f.name = Parse_Declared_Name();
      if (At(Token_Kind::Dot) && Peek().glued) f.type = Parse_Type();
      if (At(Token_Kind::Left_Bracket)) {
        Advance();
        if (!At(Token_Kind::Integer) || Peek().integer < 1 || Peek().integer > 0xFFFFFF)
          Fail("Syntax error: the number of elements of a field is expected after '['.");
        f.count = Advance().integer;
        Expect(Token_Kind::Right_Bracket, "']'");
      }
      s.fields.push_back(std::move(f));
      Expect_Statement_End();
    }
    Advance();
    Expect_Statement_End();
    return s;
  }

  // enumeration := 'Enumeration' [ expr [ 'Step' expr ] ] { '#' name [ '=' expr ] } 'EndEnumeration'
  Stmt Parse_Enumeration() {
    Stmt s = Start(Stmt_Kind::Enumeration);
    Advance();
    if (!At(Token_Kind::End_Of_Line) && !At(Token_Kind::End_Of_File)) {
      s.exprs.push_back(Parse_Expression());
      if (At_Word("Step")) {
        Advance();
        s.exprs.push_back(Parse_Expression());
      }
    }
    Expect_Statement_End();
    while (true) {
      Skip_Blank_Lines();
      if (At(Token_Kind::End_Of_File)) throw Compile_Error(s.line, "'Enumeration' without 'EndEnumeration'.");
      if (At_Word("EndEnumeration")) break;
      if (!At(Token_Kind::Constant)) Fail("Syntax error: a '#' constant is expected in an 'Enumeration'.");
      Enum_Item item;
      item.line = Line();
      item.name = Advance().text;
      if (At(Token_Kind::Equal)) {
        Advance();
        item.value = Parse_Expression();
      }
      s.items.push_back(std::move(item));
      Expect_Statement_End();
    }
    Advance();
    Expect_Statement_End();
    return s;
  }

  // data-section := 'DataSection' { label | data | include-binary } 'EndDataSection'
  // data := 'Data' type expr { ',' expr } ; include-binary := 'IncludeBinary' string
  Stmt Parse_Data_Section() {
    Stmt s = Start(Stmt_Kind::Data_Section);
    if (in_procedure_) Fail("A 'DataSection' cannot be inside a procedure.");
    Advance();
    Expect_Statement_End();
    Block body;
    while (true) {
      Skip_Blank_Lines();
      if (At(Token_Kind::End_Of_File)) throw Compile_Error(s.line, "'DataSection' without 'EndDataSection'.");
      if (At_Word("EndDataSection")) break;
      if (At_Word("Data")) {
        Stmt d = Start(Stmt_Kind::Data);
        Advance();
        if (!At(Token_Kind::Dot) || !Peek().glued) Fail("Syntax error: 'Data' needs a type, such as 'Data.l'.");
        d.keyword = Parse_Type();
        do d.exprs.push_back(Parse_Expression());
        while (At(Token_Kind::Comma) && (Advance(), true));
        Expect_Statement_End();
        body.push_back(std::move(d));
      } else if (At_Word("IncludeBinary")) {
        Stmt d = Start(Stmt_Kind::Include_Binary);
        Advance();
        if (!At(Token_Kind::String)) Fail("Syntax error: 'IncludeBinary' needs a file name string.");
        d.name = Advance().text;
        Expect_Statement_End();
        body.push_back(std::move(d));
      } else if (At(Token_Kind::Identifier) && !Is_Keyword(Peek().text) &&
                 Peek(1).kind == Token_Kind::End_Of_Line && Peek(1).colon) {
        body.push_back(Parse_Label());
      } else {
        Fail("Syntax error: only labels, 'Data' and 'IncludeBinary' are allowed in a 'DataSection'.");
      }
    }
    Advance();
    Expect_Statement_End();
    s.blocks.push_back(std::move(body));
    return s;
  }

  // ---- expressions ---------------------------------------------------------
  // Precedence, lowest first: And Or XOr; Not; comparisons; + -; * /;
  // | &; << >> % !; unary - ~.
  // Operator chains are read in a loop, but their tree grows one level a
  // term, and every later stage (checker, constant folding, the program
  // run by the stub) walks it recursively: past this height an expression
  // is refused, so no program is created that cannot run.
  static constexpr int kMaxExpressionHeight = 1000;

  static int Height(Expr& e) {
    if (e.height == 0) {
      int below = 0;
      for (const Expr_Ptr& a : e.args)
        if (a) below = std::max(below, Height(*a));
      e.height = below + 1;
    }
    return e.height;
  }

  static Expr_Ptr Binary(Binary_Op op, Expr_Ptr lhs, Expr_Ptr rhs, int line) {
    auto e = std::make_unique<Expr>();
    e->kind = Expr_Kind::Binary;
    e->binary = op;
    e->line = line;
    e->height = 1 + std::max(Height(*lhs), Height(*rhs));
    if (e->height > kMaxExpressionHeight) throw Compile_Error(line, "Expression too complex.");
    e->args.push_back(std::move(lhs));
    e->args.push_back(std::move(rhs));
    return e;
  }
  static Expr_Ptr Unary(Unary_Op op, Expr_Ptr operand, int line) {
    auto e = std::make_unique<Expr>();
    e->kind = Expr_Kind::Unary;
    e->unary = op;
    e->line = line;
    e->args.push_back(std::move(operand));
    return e;
  }

  // expression := logical
  Expr_Ptr Parse_Expression() {
    if (++depth_ > 200) Fail("Expression too complex.");
    Expr_Ptr e = Parse_Logical();
    --depth_;
    return e;
  }

  // logical := negation { ( 'And' | 'Or' | 'XOr' ) negation }
  Expr_Ptr Parse_Logical() {
    Expr_Ptr lhs = Parse_Negation();
    while (At_Word("And") || At_Word("Or") || At_Word("XOr")) {
      const int line = Line();
      const Binary_Op op = At_Word("And") ? Binary_Op::And : At_Word("Or") ? Binary_Op::Or : Binary_Op::Xor;
      Advance();
      lhs = Binary(op, std::move(lhs), Parse_Negation(), line);
    }
    return lhs;
  }

  // negation := 'Not' negation | comparison
  Expr_Ptr Parse_Negation() {
    if (At_Word("Not")) {
      const int line = Line();
      Advance();
      if (++depth_ > 200) Fail("Expression too complex.");
      Expr_Ptr operand = Parse_Negation();
      --depth_;
      return Unary(Unary_Op::Not, std::move(operand), line);
    }
    return Parse_Comparison();
  }

  // comparison := additive { ( '=' | '<>' | '<' | '<=' | '>' | '>=' ) additive }
  Expr_Ptr Parse_Comparison() {
    Expr_Ptr lhs = Parse_Additive();
    while (true) {
      Binary_Op op;
      switch (Peek().kind) {
        case Token_Kind::Equal: op = Binary_Op::Equal; break;
        case Token_Kind::Not_Equal: op = Binary_Op::Not_Equal; break;
        case Token_Kind::Less: op = Binary_Op::Less; break;
        case Token_Kind::Less_Equal: op = Binary_Op::Less_Equal; break;
        case Token_Kind::Greater: op = Binary_Op::Greater; break;
        case Token_Kind::Greater_Equal: op = Binary_Op::Greater_Equal; break;
        default: return lhs;
      }
      const int line = Line();
      Advance();
      lhs = Binary(op, std::move(lhs), Parse_Additive(), line);
    }
  }

  // additive := multiplicative { ( '+' | '-' ) multiplicative }
  Expr_Ptr Parse_Additive() {
    Expr_Ptr lhs = Parse_Multiplicative();
    while (At(Token_Kind::Plus) || At(Token_Kind::Minus)) {
      const int line = Line();
      const Binary_Op op = At(Token_Kind::Plus) ? Binary_Op::Add : Binary_Op::Subtract;
      Advance();
      lhs = Binary(op, std::move(lhs), Parse_Multiplicative(), line);
    }
    return lhs;
  }

  // multiplicative := bitwise { ( '*' | '/' ) bitwise }
  Expr_Ptr Parse_Multiplicative() {
    Expr_Ptr lhs = Parse_Bitwise();
    while (At(Token_Kind::Star) || At(Token_Kind::Slash)) {
      const int line = Line();
      const Binary_Op op = At(Token_Kind::Star) ? Binary_Op::Multiply : Binary_Op::Divide;
      Advance();
      lhs = Binary(op, std::move(lhs), Parse_Bitwise(), line);
    }
    return lhs;
  }

  // bitwise := shift { ( '|' | '&' ) shift }
  Expr_Ptr Parse_Bitwise() {
    Expr_Ptr lhs = Parse_Shift();
    while (At(Token_Kind::Pipe) || At(Token_Kind::Ampersand)) {
      const int line = Line();
      const Binary_Op op = At(Token_Kind::Pipe) ? Binary_Op::Bit_Or : Binary_Op::Bit_And;
      Advance();
      lhs = Binary(op, std::move(lhs), Parse_Shift(), line);
    }
    return lhs;
  }

  // shift := unary { ( '<<' | '>>' | '%' | '!' ) unary }
  Expr_Ptr Parse_Shift() {
    Expr_Ptr lhs = Parse_Unary();
    while (true) {
      Binary_Op op;
      switch (Peek().kind) {
        case Token_Kind::Shift_Left: op = Binary_Op::Shift_Left; break;
        case Token_Kind::Shift_Right: op = Binary_Op::Shift_Right; break;
        case Token_Kind::Percent: op = Binary_Op::Modulo; break;
        case Token_Kind::Exclamation: op = Binary_Op::Bit_Xor; break;
        default: return lhs;
      }
      const int line = Line();
      Advance();
      lhs = Binary(op, std::move(lhs), Parse_Unary(), line);
    }
  }

  // unary := ( '-' | '~' ) unary | postfix
  Expr_Ptr Parse_Unary() {
    if (At(Token_Kind::Minus) || At(Token_Kind::Tilde)) {
      const int line = Line();
      const Unary_Op op = At(Token_Kind::Minus) ? Unary_Op::Negate : Unary_Op::Bit_Not;
      Advance();
      if (++depth_ > 200) Fail("Expression too complex.");
      Expr_Ptr operand = Parse_Unary();
      --depth_;
      return Unary(op, std::move(operand), line);
    }
    return Parse_Postfix();
  }

  // postfix := primary { '\' name [ '(' args ')' | '[' expr ']' ] }
  Expr_Ptr Parse_Postfix() {
    Expr_Ptr e = Parse_Primary();
    while (At(Token_Kind::Backslash)) {
      const int line = Line();
      Advance();
      auto member = std::make_unique<Expr>();
      member->line = line;
      member->name = Expect_Name("a field or method name");
      member->args.push_back(std::move(e));
      if (At(Token_Kind::Left_Paren)) {
        member->kind = Expr_Kind::Method_Call;
        Parse_Arguments(member->args);
      } else {
        member->kind = Expr_Kind::Member;
        if (At(Token_Kind::Left_Bracket)) {
          Advance();
          member->args.push_back(Parse_Expression());
          Expect(Token_Kind::Right_Bracket, "']'");
        }
      }
      e = std::move(member);
    }
    return e;
  }

  // args := '(' [ expr { ',' expr } ] ')'
  void Parse_Arguments(std::vector<Expr_Ptr>& args) {
    Expect(Token_Kind::Left_Paren, "'('");
    if (!At(Token_Kind::Right_Paren)) {
      do args.push_back(Parse_Expression());
      while (At(Token_Kind::Comma) && (Advance(), true));
    }
    Expect(Token_Kind::Right_Paren, "')'");
  }

  // variable-ref := [ '*' ] name [ type ]
  Expr_Ptr Parse_Variable_Ref() {
    auto e = std::make_unique<Expr>();
    e->kind = Expr_Kind::Variable;
    e->line = Line();
    e->name = Parse_Declared_Name();
    if (At(Token_Kind::Dot) && Peek().glued) e->type = Parse_Type();
    return e;
  }

  // primary := number | string | '#' name | '?' label | '@' ( name '()' | variable-ref )
  //          | name args | variable-ref | '(' expr ')' | '%' binary-digits
  Expr_Ptr Parse_Primary() {
    auto e = std::make_unique<Expr>();
    e->line = Line();
    const Token& t = Peek();
    switch (t.kind) {
      case Token_Kind::Integer:
        e->kind = Expr_Kind::Integer;
        e->integer = Advance().integer;
        return e;
      case Token_Kind::Float:
        e->kind = Expr_Kind::Float;
        e->real = Advance().real;
        return e;
      case Token_Kind::String:
        e->kind = Expr_Kind::String;
        e->text = Advance().text;
        return e;
      case Token_Kind::Constant:
        e->kind = Expr_Kind::Constant;
        e->name = Advance().text;
        return e;
      case Token_Kind::Question:
        Advance();
        if (!At(Token_Kind::Identifier) || !Peek().glued) Fail("Syntax error: a label name is expected after '?'.");
        e->kind = Expr_Kind::Label_Address;
        e->name = Advance().text;
        return e;
      case Token_Kind::At:
        Advance();
        if (At(Token_Kind::Identifier) && Peek(1).kind == Token_Kind::Left_Paren) {
          e->kind = Expr_Kind::Procedure_Address;
          e->name = Expect_Name("a procedure name");
          Advance();
          Expect(Token_Kind::Right_Paren, "')' after the procedure name");
          return e;
        }
        e->kind = Expr_Kind::Variable_Address;
        e->args.push_back(Parse_Variable_Ref());
        return e;
      case Token_Kind::Left_Paren: {
        Advance();
        Expr_Ptr inner = Parse_Expression();
        Expect(Token_Kind::Right_Paren, "')'");
        return inner;
      }
      case Token_Kind::Star:
        return Parse_Variable_Ref();
      case Token_Kind::Identifier:
        if (Is_Keyword(t.text)) Fail("Syntax error: '" + t.text + "' is not allowed in an expression.");
        if (Peek(1).kind == Token_Kind::Left_Paren) {
          e->kind = Expr_Kind::Call;
          e->name = Advance().text;
          Parse_Arguments(e->args);
          return e;
        }
        return Parse_Variable_Ref();
      default:
        Fail("Syntax error: an expression is expected instead of " + Describe(t) + ".");
    }
  }

  std::vector<Token> t_;
  std::size_t pos_ = 0;
  bool in_procedure_ = false;
  int depth_ = 0;
  int nesting_ = 0;
  int control_depth_ = 0;  // If, Select, Repeat, While and For around the statement
};

}  // namespace

namespace {

// Gives every expression and every declared variable of the program its
// number, once the directives have chosen the statements that remain.
class Node_Numbering {
 public:
  int Run(Block& block) {
    Number(block);
    return next_;
  }

 private:
  void Number(Expr_Ptr& e) {
    if (!e) return;
    e->id = next_++;
    for (Expr_Ptr& a : e->args) Number(a);
  }
  void Number(Prototype& p) {
    for (Param& param : p.params) Number(param.default_value);
  }
  void Number(Block& block) {
    for (Stmt& s : block) {
      Number(s.target);
      for (Expr_Ptr& e : s.exprs) Number(e);
      for (auto& values : s.cases)
        for (Expr_Ptr& v : values) Number(v);
      for (Var_Decl& v : s.vars) {
        v.id = next_++;
        Number(v.init);
      }
      Number(s.proto);
      for (Prototype& p : s.protos) Number(p);
      for (Enum_Item& item : s.items) Number(item.value);
      for (Block& b : s.blocks) Number(b);
    }
  }
  int next_ = 0;
};

}  // namespace

Program Parse(std::string_view source) {
  Program program = Parser(Tokenize(source)).Run();
  program.utf8 = Has_Utf8_Bom(source);
  Resolve_Compiler_Directives(program);
  program.node_count = Node_Numbering().Run(program.statements);
  return program;
}

}  // namespace pbc
