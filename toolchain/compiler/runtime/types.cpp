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
  for (const char* name : {"RECT", "POINT", "GUID"})
    if (const Builtin_Structure* b = Find_Builtin_Structure(name)) Add(name, "", b->fields);
}

void Type_Table::Add_Structure(const Stmt& s) { Add(s.name, s.base, s.fields); }

// The fields one after another, packed; a field name.type[count] holds
// count elements.
void Type_Table::Add(const std::string& name, const std::string& base, const std::vector<Field>& fields) {
  auto layout = std::make_unique<Layout>();
  if (!base.empty()) {
    if (const Layout* b = Find_Layout(base)) *layout = *b;
  }
  for (const Field& f : fields) {
    const Type t = Of(f.name, f.type);
    const std::size_t count = static_cast<std::size_t>(f.count < 1 ? 1 : f.count);
    layout->fields.push_back({layout->size, t, count});
    layout->size += t.size * count;
  }
  layouts_[Fold_Name(name)] = std::move(layout);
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
