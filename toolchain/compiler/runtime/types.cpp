#include "types.hpp"

#include "builtins.hpp"

namespace pbc {

namespace {

struct Basic {
  const char* word;
  Base base;
  std::size_t size;
};

// .c is a character of a unicode program: 2 bytes.
const Basic kBasics[] = {
    {"b", Base::Byte, 1},     {"a", Base::Ascii, 1},  {"w", Base::Word, 2},
    {"u", Base::Unicode, 2},  {"c", Base::Character, 2}, {"l", Base::Long, 4},
    {"i", Base::Integer, sizeof(void*)}, {"q", Base::Quad, 8}, {"f", Base::Float, 4},
    {"d", Base::Double, 8},   {"s", Base::String, sizeof(void*)},
};

}  // namespace

Type_Table::Type_Table() {
  // The structures of the built-in table, from their "name.type" words.
  for (const char* name : {"RECT", "POINT", "GUID"}) {
    const Builtin_Structure* b = Find_Builtin_Structure(name);
    if (b == nullptr) continue;
    auto layout = std::make_unique<Layout>();
    for (const std::string& word : b->fields) {
      const auto dot = word.find('.');
      const std::string field = word.substr(0, dot);
      const Type t = Of(field, dot == std::string::npos ? "" : word.substr(dot + 1));
      layout->fields[Fold_Name(field)] = {layout->size, t};
      layout->size += t.size;
    }
    layouts_[Fold_Name(name)] = std::move(layout);
  }
}

void Type_Table::Add_Structure(const Stmt& s) {
  auto layout = std::make_unique<Layout>();
  if (!s.base.empty()) {
    if (const Layout* base = Find_Layout(s.base)) *layout = *base;
  }
  for (const Field& f : s.fields) {
    const Type t = Of(f.name, f.type);
    layout->fields[Fold_Name(f.name)] = {layout->size, t};
    layout->size += t.size * static_cast<std::size_t>(f.count < 1 ? 1 : f.count);
  }
  layouts_[Fold_Name(s.name)] = std::move(layout);
}

const Layout* Type_Table::Find_Layout(const std::string& name) const {
  auto it = layouts_.find(Fold_Name(name));
  return it == layouts_.end() ? nullptr : it->second.get();
}

Type Type_Table::Of(const std::string& name, const std::string& type) const {
  Type t;
  t.name = type;
  if (!name.empty() && name[0] == '*') {
    t.layout = Find_Layout(type);
    return t;  // a pointer: an integer of the machine's size
  }
  if (!name.empty() && name.back() == '$') {
    t.base = Base::String;
    return t;
  }
  for (const Basic& b : kBasics)
    if (Same_Name(type, b.word)) {
      t.base = b.base;
      t.size = b.size;
      return t;
    }
  if (const Layout* l = Find_Layout(type)) {
    t.base = Base::Structure;
    t.size = l->size;
    t.layout = l;
  }
  return t;  // no type, an interface or a prototype: an integer
}

}  // namespace pbc
