#include "builtins.hpp"

#include "ast.hpp"

#include <cstring>
#include <iterator>

namespace pbc {

int Builtin_Function::max_args() const { return static_cast<int>(std::strlen(params)); }

namespace {

constexpr Value_Kind None = Value_Kind::None;
constexpr Value_Kind Number = Value_Kind::Number;
constexpr Value_Kind Float = Value_Kind::Float;
constexpr Value_Kind String = Value_Kind::String;

// The blank-separated words of a list (no streams: they would weigh on
// every program's stub).
std::vector<std::string> Split_Words(const char* list) {
  std::vector<std::string> words;
  std::string word;
  for (const char* p = list;; ++p) {
    if (*p == ' ' || *p == '\t' || *p == '\0') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (*p == '\0') break;
    } else {
      word += *p;
    }
  }
  return words;
}

// "name.type" or "name.type[count]" words.
std::vector<Field> Split_Fields(const char* list) {
  std::vector<Field> fields;
  for (const std::string& word : Split_Words(list)) {
    Field f;
    const auto dot = word.find('.');
    const auto bracket = word.find('[');
    f.name = word.substr(0, dot);
    f.type = word.substr(dot + 1, bracket == std::string::npos ? std::string::npos : bracket - dot - 1);
    if (bracket != std::string::npos) {
      f.count = 0;
      for (std::size_t i = bracket + 1; i < word.size() && word[i] != ']'; ++i) f.count = f.count * 10 + (word[i] - '0');
    }
    fields.push_back(std::move(f));
  }
  return fields;
}

// "Name:count" words.
std::vector<Builtin_Method> Split_Methods(const char* list) {
  std::vector<Builtin_Method> methods;
  for (const std::string& word : Split_Words(list)) {
    const auto colon = word.find(':');
    int count = 0;
    for (std::size_t i = colon + 1; i < word.size(); ++i) count = count * 10 + (word[i] - '0');
    methods.push_back({word.substr(0, colon), count});
  }
  return methods;
}

#define FUNCTION(name, params, required, returns, by)
#define CONSTANT(name, value)
#define STRING_CONSTANT(name, value)
#define STRUCTURE(name, fields)
#define INTERFACE(name, base, methods)

// The functions and constants as constant arrays: no
// code runs to build them.
#undef FUNCTION
#define FUNCTION(name, params, required, returns, by) {#name, params, required, returns},
const Builtin_Function kFunctions[] = {
#include "builtins.def"
};
#undef FUNCTION
#define FUNCTION(name, params, required, returns, by)

#undef CONSTANT
#define CONSTANT(name, value) {#name, static_cast<std::int64_t>(value), nullptr},
#undef STRING_CONSTANT
#define STRING_CONSTANT(name, value) {#name "$", 0, value},
const Builtin_Constant kConstants[] = {
#include "builtins.def"
};
#undef CONSTANT
#define CONSTANT(name, value)
#undef STRING_CONSTANT
#define STRING_CONSTANT(name, value)

// Structures and interfaces, with their lists split into words once.
struct Tables {
  std::vector<Builtin_Interface> interfaces;
  std::vector<Builtin_Structure> structures;

  Tables() {
#undef STRUCTURE
#define STRUCTURE(name, fields) structures.push_back({#name, Split_Fields(fields)});
#undef INTERFACE
#define INTERFACE(name, base, methods) interfaces.push_back({#name, base, Split_Methods(methods)});
#include "builtins.def"
  }
};

#undef FUNCTION
#undef CONSTANT
#undef STRING_CONSTANT
#undef STRUCTURE
#undef INTERFACE

const Tables& The_Tables() {
  static const Tables tables;
  return tables;
}

template <typename Rows>
auto Find_By_Name(const Rows& rows, const std::string& name) -> decltype(&*std::begin(rows)) {
  for (const auto& row : rows)
    if (Same_Name(row.name, name)) return &row;
  return nullptr;
}

}  // namespace

const Builtin_Function* Find_Builtin_Function(const std::string& name) { return Find_By_Name(kFunctions, name); }
const Builtin_Constant* Find_Builtin_Constant(const std::string& name) { return Find_By_Name(kConstants, name); }
const Builtin_Interface* Find_Builtin_Interface(const std::string& name) {
  return Find_By_Name(The_Tables().interfaces, name);
}
const Builtin_Structure* Find_Builtin_Structure(const std::string& name) {
  return Find_By_Name(The_Tables().structures, name);
}
int Builtin_Index(const Builtin_Function& f) { return static_cast<int>(&f - std::begin(kFunctions)); }
const Builtin_Function& Builtin_At(int index) { return kFunctions[index]; }
int Builtin_Count() { return static_cast<int>(std::size(kFunctions)); }
std::vector<Builtin_Function> All_Builtin_Functions() { return {std::begin(kFunctions), std::end(kFunctions)}; }
std::vector<Builtin_Constant> All_Builtin_Constants() { return {std::begin(kConstants), std::end(kConstants)}; }
const std::vector<Builtin_Structure>& All_Builtin_Structures() { return The_Tables().structures; }

}  // namespace pbc
