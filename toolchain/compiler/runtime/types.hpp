// The types of the language as they lie in memory: the sizes of the basic
// types on the machine the program runs on (x86: .i is 4 bytes), and the
// layouts of the structures, packed as the language packs them.
#pragma once

#include "ast.hpp"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pbc {

enum class Base { Byte, Ascii, Word, Unicode, Character, Long, Integer, Quad, Float, Double, String, Structure };

struct Layout;

struct Type {
  Base base = Base::Integer;
  std::size_t size = sizeof(void*);
  const Layout* layout = nullptr;  // structures, and the structure a pointer points at
  std::string name;                // the type as written: structure, interface or prototype name
  bool Is_Float() const { return base == Base::Float || base == Base::Double; }
};

struct Field_Slot {
  std::size_t offset = 0;
  Type type;
  std::size_t count = 1;  // the elements of a field name.type[count]
};

struct Layout {
  std::size_t size = 0;
  std::vector<Field_Slot> fields;  // in order, the base's first: the checker's field index
};

class Type_Table {
 public:
  Type_Table();
  // Takes a Structure statement.
  void Add_Structure(const Stmt& s);
  // The type of a variable, parameter or field as written: its name ('*'
  // for a pointer, '$' for a string) and its type word.
  Type Of(const std::string& name, const std::string& type) const;
  const Layout* Find_Layout(const std::string& name) const;

 private:
  void Add(const std::string& name, const std::string& base, const std::vector<Field>& fields);
  std::map<std::string, std::unique_ptr<Layout>> layouts_;  // by folded name
};

}  // namespace pbc
