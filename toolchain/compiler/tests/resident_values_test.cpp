// Every constant and structure of the built-in table against PureBasic's
// residents (resident_values.txt, derived from them): the same values, the
// same fields, and no constant the residents lack.
#include "builtins.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace pbc {
namespace {

const char* const kResidentValues =
#include "resident_values.inc"
    ;

// The compiler's own constants, which no resident file defines.
const std::set<std::string> kCompilerConstants = {
    "null$",           "pb_compiler_os",       "pb_compiler_processor", "pb_compiler_backend",
    "pb_compiler_executableformat", "pb_compiler_version", "pb_compiler_unicode", "pb_compiler_debugger",
    "pb_compiler_thread", "pb_compiler_32bit", "pb_compiler_64bit"};

struct Residents {
  std::map<std::string, std::int64_t> numbers;  // by folded name, without '#'
  std::map<std::string, std::string> texts;
  std::map<std::string, std::string> structures;  // folded name -> "field.type[count] ..."
};

// "\x0D" escapes of the derived file.
std::string Unescape(const std::string& quoted) {
  std::string out;
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    if (quoted[i] == '\\' && quoted[i + 1] == 'x') {
      out += static_cast<char>(std::stoi(quoted.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += quoted[i];
    }
  }
  return out;
}

Residents Read_Residents() {
  Residents r;
  std::string text = kResidentValues;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line.rfind("# ", 0) == 0) continue;  // a comment
    const std::size_t blank = line.find(' ');
    const std::string head = line.substr(0, blank), rest = line.substr(blank + 1);
    if (head == "structure") {
      const std::size_t name_end = rest.find(' ');
      r.structures[Fold_Name(rest.substr(0, name_end))] = rest.substr(name_end + 1);
    } else if (!head.empty() && head.back() == '$') {
      r.texts[Fold_Name(head.substr(1))] = Unescape(rest);
    } else {
      r.numbers[Fold_Name(head.substr(1))] = std::stoll(rest);
    }
  }
  return r;
}

TEST(Resident_Values, EveryConstantHasTheResidentsValue) {
  const Residents residents = Read_Residents();
  ASSERT_GT(residents.numbers.size(), 50u);
  int checked = 0;
  for (const Builtin_Constant& c : All_Builtin_Constants()) {
    const std::string key = Fold_Name(c.name);
    if (kCompilerConstants.count(key)) continue;
    if (c.text != nullptr) {
      auto it = residents.texts.find(key);
      ASSERT_NE(it, residents.texts.end()) << "#" << c.name << " is no resident constant";
      EXPECT_EQ(it->second, c.text) << "#" << c.name;
    } else {
      auto it = residents.numbers.find(key);
      ASSERT_NE(it, residents.numbers.end()) << "#" << c.name << " is no resident constant";
      EXPECT_EQ(it->second, c.number) << "#" << c.name;
    }
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(residents.numbers.size() + residents.texts.size()));
}

TEST(Resident_Values, EveryStructureHasTheResidentsFields) {
  const Residents residents = Read_Residents();
  for (const Builtin_Structure& s : All_Builtin_Structures()) {
    std::string fields;
    for (const Field& f : s.fields) {
      if (!fields.empty()) fields += ' ';
      fields += f.name + "." + f.type;
      if (f.count > 1) fields += "[" + std::to_string(f.count) + "]";
    }
    auto it = residents.structures.find(Fold_Name(s.name));
    ASSERT_NE(it, residents.structures.end()) << s.name;
    EXPECT_EQ(fields, it->second) << s.name;
  }
}

}  // namespace
}  // namespace pbc
